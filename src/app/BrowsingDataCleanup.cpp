/*
 * Removes the engine's cookies and website data, then empties the application's caches folder when
 * there is one.
 */
#include "BrowsingDataCleanup.h"

#include "BundleInfo.h"
#include "FileSystem.h"
#include "UserFolders.h"

namespace BrowsingDataCleanup {

std::optional<std::filesystem::path> applicationCachesFolder()
{
    auto caches = UserFolders::cachesDirectory();
    if (!caches)
        return std::nullopt;
    return *caches / BundleInfo::kBundleIdentifier;
}

void clearBrowsingData(const WebEngine& engine, const std::optional<std::filesystem::path>& cachesFolder)
{
    engine.removeAllCookies();
    engine.removeAllWebsiteData();
    // An absent folder skips only the file step; the engine is still cleared.
    if (cachesFolder)
        emptyFolder(*cachesFolder);
}

void emptyFolder(const std::filesystem::path& folder)
{
    // A failed listing, or the first failed removal, ends the step without a report.
    const auto listing = FileSystem::list(folder, true);
    if (!listing.ok())
        return;
    for (const auto& entry : listing.entries)
        if (!FileSystem::remove(entry).ok)
            return;
}
}
