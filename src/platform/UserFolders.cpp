/*
 * Resolves the per-user folders through GLib's XDG lookups.
 */
#include "UserFolders.h"

#include "BundleInfo.h"

#include <glib.h>
#include <string>
#include <system_error>

namespace UserFolders {

std::filesystem::path home()
{
    return g_get_home_dir();
}

std::filesystem::path savedStateDirectory()
{
    return std::filesystem::path(g_get_user_state_dir()) / (std::string(BundleInfo::kBundleIdentifier) + ".savedState");
}

std::optional<std::filesystem::path> cachesDirectory()
{
    const char* folder = g_get_user_cache_dir();
    // A null or empty cache path gives no folder rather than an empty path.
    if (!folder || !*folder)
        return std::nullopt;
    return std::filesystem::path(folder);
}

std::optional<std::filesystem::path> downloadsDirectory(std::string* error)
{
    const char* special = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // Falls back to ~/Downloads when GLib names no download folder or an empty one.
    std::filesystem::path folder = special && *special ? std::filesystem::path(special) : home() / "Downloads";
    std::error_code code;
    // Succeeds without error when the folder already exists; failures land in code instead of
    // throwing.
    std::filesystem::create_directories(folder, code);
    if (code) {
        if (error)
            *error = code.message();
        return std::nullopt;
    }
    return folder;
}

}
