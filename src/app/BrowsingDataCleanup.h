#pragma once

#include "WebEngine.h"

#include <filesystem>
#include <optional>

// What the exam leaves behind in the user's account, removed at termination:
// the session's cookies and website data, and every entry of the
// application's caches folder (the folder itself stays). Silent throughout.
namespace BrowsingDataCleanup {
// <caches>/com.marlowen.korvalis, or absent when there is no caches folder.
std::optional<std::filesystem::path> applicationCachesFolder();

void clearBrowsingData(const WebEngine& engine, const std::optional<std::filesystem::path>& cachesFolder);
// The file step alone: removes entries in listing order, stopping at the
// first failure.
void emptyFolder(const std::filesystem::path& folder);
}
