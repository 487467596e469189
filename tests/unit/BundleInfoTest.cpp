/*
 * Checks BundleInfo::resourceFolders: a packaged build looks only in the installed data folder,
 * while a development build looks first in the folder named by the environment variable, then in
 * the installed and source resource folders.
 */
#include "BuildPaths.h"
#include "BundleInfo.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {
TEST(BundleInfo, OnlyTheDevelopmentBuildTakesDataFilesFromElsewhere)
{
    using Folders = std::vector<std::filesystem::path>;
    ScopedEnvironment dataDir("KORVALIS_DATA_DIR", "/home/aday/korvalis");
    EXPECT_EQ(BundleInfo::resourceFolders(BuildKind::Packaged), Folders {KORVALIS_INSTALLED_DATA_DIR});
    EXPECT_EQ(BundleInfo::resourceFolders(BuildKind::Development),
              (Folders {"/home/aday/korvalis", KORVALIS_INSTALLED_DATA_DIR, KORVALIS_SOURCE_RESOURCES_DIR}));
}
}
