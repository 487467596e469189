/*
 * Checks that Uninstall::uninstallApplication removes a folder only when its bin folder holds the
 * application's binary as a regular file. A nested folder, a dangling symlink, a symlink to a real
 * file, other files or a missing folder leave everything as it was. Each run writes exactly one
 * diagnostic line: the success line when removed, the not-found line otherwise.
 */
#include "DiagnosticCapture.h"
#include "TempFolder.h"
#include "Uninstall.h"

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Only a folder that holds bin/korvalis as a file is an installation; any
// other folder the setting names is left whole.
TEST(Uninstall, RemovesOnlyAKorvalisInstallation)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> prepare;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"installation", [](const fs::path& f) { writeFile(f / "bin/korvalis", "binary"), writeFile(f / "share/x", ""); },
         true},
        {"other files", [](const fs::path& f) { writeFile(f / "bin/ls", "x"), writeFile(f / "home/user/thesis", "x"); },
         false},
        {"bin/korvalis a folder", [](const fs::path& f) { writeFile(f / "bin/korvalis/inside", "x"); }, false},
        {"dangling link", [](const fs::path& f) {
             fs::create_directories(f / "bin");
             // A dangling link is not a regular file, so the folder stays.
             fs::create_symlink("/nonexistent/korvalis", f / "bin/korvalis");
         },
         false},
        {"link to a file", [](const fs::path& f) {
             writeFile(f / "elsewhere", "binary");
             fs::create_directories(f / "bin");
             // A link to a real file is still refused, so the link is not followed.
             fs::create_symlink(f / "elsewhere", f / "bin/korvalis");
         },
         false},
        {"missing", [](const fs::path&) { }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const auto folder = temp / "korvalis";
        // The missing case never creates the folder, so it tests a path that does not exist.
        if (std::string(c.name) != "missing")
            fs::create_directories(folder);
        c.prepare(folder);
        const auto lines = captureDiagnosticLines([&] { Uninstall::uninstallApplication(folder); });
        EXPECT_EQ(lines, Lines{c.removed ? "Uygulama başarıyla silindi." : "Uygulama bulunamadı."});
        // The folder must remain exactly when it was not removed, except in the missing case,
        // where it never existed.
        EXPECT_EQ(fs::exists(folder), !c.removed && std::string(c.name) != "missing");
    }
}
}
