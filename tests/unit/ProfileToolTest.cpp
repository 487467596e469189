/*
 * Runs the built profile tool as a child process against a throwaway profile folder and checks its
 * exit status and what it prints. runTool spawns the binary with the folder passed through the
 * environment and returns both output streams. contentsOf takes a snapshot of a tree so a refused
 * install can be shown to leave every path and every file byte as it was. The tests cover
 * installing and listing the shipped profile, replacing it on a second install, refusing malformed
 * input, and naming the installed file without taking the name from the input.
 */
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "GLibOwnership.h"
#include "Settings.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
// Exit status stays -1 unless the child exited normally; both strings hold everything the child
// printed.
struct ToolRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
};

ToolRun runTool(const fs::path& profileFolder, const std::vector<std::string>& arguments)
{
    const auto binary = korvalisProfilesBinary();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The child gets a copy of this process's environment with KORVALIS_PROFILE_DIR set to the
    // test's folder, so each run is pointed at that folder.
    GUniquePtr<gchar*> environment(g_environ_setenv(g_get_environ(), "KORVALIS_PROFILE_DIR", profileFolder.c_str(), TRUE));

    gchar* out = nullptr;
    gchar* err = nullptr;
    int status = 0;
    GUniqueOutPtr<GError> error;
    // With no search flag, argv[0] must be a usable path, which the build-supplied binary path
    // gives; the call blocks until the child ends and fills out, err and status.
    const bool spawned = g_spawn_sync(nullptr, argv.data(), environment.get(), G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                      &err, &status, error.outPtr());
    GUniquePtr<gchar> outHolder(out);
    GUniquePtr<gchar> errHolder(err);
    // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions that return
    // void.
    EXPECT_TRUE(spawned) << error.message();
    ToolRun run;
    // A child killed by a signal reads as -1, so no test can take it for a clean exit.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.standardOutput = out ? out : "";
    run.standardError = err ? err : "";
    return run;
}

// Every path under the folder, to see that a refused install changed nothing.
std::set<std::string> contentsOf(const fs::path& folder)
{
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(entry.path().string() + (entry.is_regular_file() ? ":" + readFile(entry.path()) : ""));
    return paths;
}

const fs::path kShippedProfile = fs::path(KORVALIS_SOURCE_RESOURCES_DIR) / "korvalis.mobileconfig";

std::string profileWith(const std::string& identifierEntry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + identifierEntry
        + "<key>PayloadType</key><string>Configuration</string></dict></plist>\n";
}

TEST(ProfileTool, TheShippedProfileInstallsAndIsListedWithTheRequiredIdentifier)
{
    TempFolder temp;
    const auto folder = temp / "etc" / "profiles";

    // The folder does not exist yet: show must still succeed and print nothing.
    auto run = runTool(folder, {"show"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");

    run = runTool(folder, {"install", kShippedProfile.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;

    run = runTool(folder, {"show"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput,
              "attribute: profileIdentifier: " + Settings::defaults().requiredProfileIdentifier + "\n");

    // Installing again replaces the profile rather than adding a second one.
    EXPECT_EQ(runTool(folder, {"install", kShippedProfile.string()}).exitStatus, 0);
    // Counts every entry, not just profiles, so a leftover extra file of any kind would also fail
    // here.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(ProfileTool, InstallRefusesAnythingButAProfileAndChangesNothing)
{
    TempFolder temp;
    const auto folder = temp / "profiles";
    // ASSERT because the rest of the test checks that this installed profile survives the refused
    // installs.
    ASSERT_EQ(runTool(folder, {"install", kShippedProfile.string()}).exitStatus, 0);
    // Files in the folder that are not profiles are passed over by show.
    writeFile(folder / "notes.txt", "not a property list");
    writeFile(folder / "other.mobileconfig", profileWith(""));
    // Snapshot of the whole temporary tree, taken after the extra files are written so they are
    // part of what must stay unchanged.
    const auto before = contentsOf(temp.path());

    const std::vector<std::pair<const char*, std::string>> refused = {
        {"text", "just some text\n"},
        {"array", "<plist version=\"1.0\"><array><string>PayloadIdentifier</string></array></plist>"},
        {"no identifier", profileWith("")},
        {"integer identifier", profileWith("<key>PayloadIdentifier</key><integer>7</integer>")},
        {"empty identifier", profileWith("<key>PayloadIdentifier</key><string></string>")},
        {"empty file", ""},
    };
    // Inputs live in a separate folder so writing them does not alter the snapshot; each case
    // overwrites the same input.mobileconfig.
    TempFolder inputs;
    for (const auto& [name, content] : refused) {
        SCOPED_TRACE(name);
        const auto run = runTool(folder, {"install", writeFile(inputs / "input.mobileconfig", content).string()});
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.standardError.find("input.mobileconfig"), std::string::npos) << run.standardError;
    }
    // A path that does not exist only has to fail with some message on standard error.
    const auto missing = runTool(folder, {"install", (inputs / "missing").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_FALSE(missing.standardError.empty());

    EXPECT_EQ(contentsOf(temp.path()), before);
    EXPECT_EQ(runTool(folder, {"show"}).standardOutput,
              "attribute: profileIdentifier: " + Settings::defaults().requiredProfileIdentifier + "\n");
}

TEST(ProfileTool, TheFileNameNeverComesFromTheInputAsIs)
{
    TempFolder temp;
    const auto folder = temp / "profiles";
    // An identifier with parent-folder steps, a slash, a non-ASCII letter and a space; the input
    // file name also starts with dots, so neither source can serve as the file name verbatim.
    const std::string identifier = "../../outside/é x";
    const auto input = writeFile(temp / "in" / "..profile",
                                 profileWith("<key>PayloadIdentifier</key><string>" + identifier + "</string>"));

    const auto run = runTool(folder, {"install", input.string()});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;

    const std::vector<fs::path> installed{fs::directory_iterator(folder), fs::directory_iterator()};
    ASSERT_EQ(installed.size(), 1u);
    const auto name = installed[0].filename().string();
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_NE(name[0], '.');
    // Following the identifier's steps upward must not have created anything outside the profile
    // folder.
    EXPECT_FALSE(fs::exists(folder / ".." / ".." / "outside"));
    // show still reports the identifier unchanged, so only the file name was altered.
    EXPECT_EQ(runTool(folder, {"show"}).standardOutput, "attribute: profileIdentifier: " + identifier + "\n");
}
}
