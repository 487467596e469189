#include "DesktopEntryName.h"

#include "GLibOwnership.h"

#include <gio/gdesktopappinfo.h>

std::optional<std::string> desktopEntryName(const std::string& applicationId)
{
    if (applicationId.empty())
        return std::nullopt;
    // GIO looks the id up in its index of the data folders; the id is never
    // used as a path.
    auto info = adoptGRef(g_desktop_app_info_new((applicationId + ".desktop").c_str()));
    if (!info)
        return std::nullopt;
    const char* name = g_app_info_get_name(G_APP_INFO(info.get()));
    if (!name || !*name)
        return std::nullopt;
    return std::string(name);
}
