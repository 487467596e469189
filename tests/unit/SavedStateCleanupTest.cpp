/*
 * Runs the two saved-state removals, periodic and forced, on folders inside a temporary folder.
 * Each test compares the single diagnostic line printed and what is left on disk. The shared cases
 * run against both removals through a parameter. Two further tests cover hidden entries, which
 * only the periodic removal leaves behind, and an immutable flag on the folder, which the forced
 * removal clears.
 */
#include "DiagnosticCapture.h"
#include "SavedStateCleanup.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

struct Removal {
    const char* name;
    // Both removals share this signature, so one pointer lets each shared test run either of them.
    void (*operation)(const fs::path&);
};
const Removal kPeriodic{"Periodic", SavedStateCleanup::deleteSavedStateDirectory};
const Removal kForced{"Forced", SavedStateCleanup::forceDeleteSavedStateDirectory};

class BothRemovals : public testing::TestWithParam<Removal> { };
INSTANTIATE_TEST_SUITE_P(Cases, BothRemovals, testing::Values(kPeriodic, kForced),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(BothRemovals, VisibleFilesAndTheCounterGoWithTheFolder)
{
    TempFolder temp;
    const auto folder = temp / "saved";
    writeFile(folder / "window.data", "x");
    writeFile(folder / "restorecount.plist", "<plist/>");
    writeFile(folder / "nested" / "deep", "x");

    EXPECT_EQ(captureDiagnosticLines([&] { GetParam().operation(folder); }),
              Lines{"Saved state directory successfully deleted."});
    EXPECT_FALSE(fs::exists(folder));
}

TEST_P(BothRemovals, EmptyFolderIsRemovedAtOnce)
{
    TempFolder temp;
    fs::create_directory(temp / "saved");
    EXPECT_EQ(captureDiagnosticLines([&] { GetParam().operation(temp / "saved"); }),
              Lines{"Saved state directory successfully deleted."});
    EXPECT_FALSE(fs::exists(temp / "saved"));
}

TEST_P(BothRemovals, MissingFolderIsOnlyReported)
{
    TempFolder temp;
    EXPECT_EQ(captureDiagnosticLines([&] { GetParam().operation(temp / "saved"); }),
              Lines{"Saved state directory does not exist."});
}

TEST_P(BothRemovals, AnEntryThatCannotBeRemovedStopsTheRemovalThere)
{
    TempFolder temp;
    const auto folder = temp / "saved";
    // The names are chosen so the locked entry sorts between the other two: the test expects the
    // entry before it gone, the one after it kept, and the folder still there.
    writeFile(folder / "a-first", "x");
    writeFile(folder / "b-locked" / "file", "x");
    writeFile(folder / "c-after", "x");
    // setImmutable reports false where the flag cannot be set, and the test is then skipped rather
    // than failed.
    if (!setImmutable(folder / "b-locked" / "file", true))
        GTEST_SKIP() << "the file system has no immutable flag";

    const auto lines = captureDiagnosticLines([&] { GetParam().operation(folder); });

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error while deleting saved state directory: ", 0), 0u) << lines[0];
    EXPECT_FALSE(fs::exists(folder / "a-first"));
    EXPECT_TRUE(fs::exists(folder / "c-after"));
    EXPECT_TRUE(fs::exists(folder));
}

TEST(SavedStateCleanup, HiddenEntriesKeepTheFolderOnlyForThePeriodicRemoval)
{
    TempFolder temp;
    const auto folder = temp / "saved";
    writeFile(folder / "visible", "x");
    writeFile(folder / ".hidden", "x");

    // The periodic removal deletes the visible file, keeps the hidden one, and prints a single
    // line in place of the success line.
    EXPECT_EQ(captureDiagnosticLines([&] { SavedStateCleanup::deleteSavedStateDirectory(folder); }),
              Lines{"Klasör boş değil, tekrar deneyin."});
    EXPECT_FALSE(fs::exists(folder / "visible"));
    EXPECT_TRUE(fs::exists(folder / ".hidden"));

    EXPECT_EQ(captureDiagnosticLines([&] { SavedStateCleanup::forceDeleteSavedStateDirectory(folder); }),
              Lines{"Saved state directory successfully deleted."});
    EXPECT_FALSE(fs::exists(folder));
}

TEST(SavedStateCleanup, ForcedRemovalClearsTheFoldersImmutableFlag)
{
    TempFolder temp;
    const auto folder = temp / "saved";
    writeFile(folder / ".hidden", "x");
    // The flag is on the folder itself, not on an entry inside it.
    if (!setImmutable(folder, true))
        GTEST_SKIP() << "the file system has no immutable flag";

    EXPECT_EQ(captureDiagnosticLines([&] { SavedStateCleanup::forceDeleteSavedStateDirectory(folder); }),
              Lines{"Saved state directory successfully deleted."});
    EXPECT_FALSE(fs::exists(folder));
}
}
