/*
 * Checks BrowsingDataCleanup::emptyFolder on folders built under a TempFolder. It must remove
 * every entry inside, dot-files and nested folders included, and keep the folder itself. It must
 * stop, with no report, at the first entry it cannot remove. A folder that does not exist must
 * stay absent.
 */
#include "BrowsingDataCleanup.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

TEST(BrowsingDataCleanup, EmptiesTheCachesFolderHiddenEntriesIncludedAndKeepsIt)
{
    TempFolder temp;
    const auto caches = temp / "com.marlowen.korvalis";
    writeFile(caches / ".hidden", "x");
    writeFile(caches / "WebKit" / "NetworkCache" / "entry", "x");
    writeFile(caches / "plain", "x");

    BrowsingDataCleanup::emptyFolder(caches);

    EXPECT_TRUE(fs::is_directory(caches));
    EXPECT_TRUE(fs::is_empty(caches));
}

TEST(BrowsingDataCleanup, StopsSilentlyAtTheFirstEntryThatCannotBeRemoved)
{
    TempFolder temp;
    const auto caches = temp / "caches";
    writeFile(caches / "a", "x");
    writeFile(caches / "b" / "locked", "x");
    writeFile(caches / "c", "x");
    if (!setImmutable(caches / "b" / "locked", true))
        GTEST_SKIP() << "the file system has no immutable flag";

    BrowsingDataCleanup::emptyFolder(caches);

    // a is gone but c remains, so removal is expected to go in name order and end at b's locked
    // file.
    EXPECT_FALSE(fs::exists(caches / "a"));
    EXPECT_TRUE(fs::exists(caches / "b" / "locked"));
    EXPECT_TRUE(fs::exists(caches / "c"));
}

TEST(BrowsingDataCleanup, AMissingFolderIsNotAnError)
{
    TempFolder temp;
    BrowsingDataCleanup::emptyFolder(temp / "missing");
    EXPECT_FALSE(fs::exists(temp / "missing"));
}
}
