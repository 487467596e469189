#include "BundleInfo.h"

#include "BuildPaths.h"

#include <glib.h>
#include <system_error>
#include <vector>

BundleInfo BundleInfo::current()
{
    return BundleInfo(std::string(KORVALIS_VERSION));
}

std::vector<std::filesystem::path> BundleInfo::resourceFolders(BuildKind kind)
{
    std::vector<std::filesystem::path> folders;
    // The packaged build hands the profile it finds here to an administrator
    // to install as root: only the installed one will do.
    if (kind == BuildKind::Development) {
        if (const char* dataDir = g_getenv("KORVALIS_DATA_DIR"); dataDir && *dataDir)
            folders.emplace_back(dataDir);
    }
    folders.emplace_back(KORVALIS_INSTALLED_DATA_DIR);
    if (kind == BuildKind::Development)
        folders.emplace_back(KORVALIS_SOURCE_RESOURCES_DIR);
    return folders;
}

std::optional<std::filesystem::path> BundleInfo::resourcePath(const std::string& name)
{
    for (const auto& folder : resourceFolders(kBuildKind)) {
        std::error_code error;
        auto candidate = folder / name;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}
