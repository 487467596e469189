#include "SessionEnvironment.h"

#include "UnsafeEnvironment.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace SessionEnvironment {
namespace {
constexpr std::string_view kPath = "PATH=/usr/local/bin:/usr/bin:/bin";

constexpr std::array<std::string_view, 20> kKeptNames = {
    // Who and where.
    "HOME", "USER", "LOGNAME", "SHELL", "LANG", "LANGUAGE", "TZ",
    // The login's session: the runtime folder holds the compositor's socket;
    // the seat and session let the compositor take the screens and inputs.
    "XDG_RUNTIME_DIR", "XDG_SESSION_ID", "XDG_SESSION_TYPE", "XDG_SESSION_CLASS", "XDG_SESSION_DESKTOP", "XDG_SEAT",
    "XDG_VTNR",
    // The user's own folders and session bus.
    "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS",
    // The toolkit's renderer: how the window is drawn, never what. A machine
    // without a graphics driver (software GL) needs "cairo".
    "GSK_RENDERER",
};
// Korvalis's own, which only the development build honours: the packaged
// build refuses to start with the first of them, so it never gets them.
constexpr std::array<std::string_view, 3> kDevelopmentNames = {
    "KORVALIS_SETTINGS", "KORVALIS_PROFILE_DIR", "KORVALIS_DATA_DIR"};
constexpr bool kPackaged = KORVALIS_PACKAGED_BUILD;
// Locale categories, and the compositor's own settings (hardware quirks, and
// its backends, which Korvalis judges when it decides whether this is the
// kiosk session).
constexpr std::array<std::string_view, 2> kKeptPrefixes = {"LC_", "WLR_"};

bool isKept(std::string_view name)
{
    return std::find(kKeptNames.begin(), kKeptNames.end(), name) != kKeptNames.end()
        || (!kPackaged && std::find(kDevelopmentNames.begin(), kDevelopmentNames.end(), name) != kDevelopmentNames.end())
        || std::any_of(kKeptPrefixes.begin(), kKeptPrefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix) && name.size() > prefix.size(); });
}
}

Built build(const char* const* environment)
{
    Built built;
    built.entries.emplace_back(kPath);
    for (auto entry = environment; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        const auto name = text.substr(0, equals);
        if (UnsafeEnvironment::isUnsafe(name)) {
            built.removedUnsafe.emplace_back(name);
            continue;
        }
        // The first of a name that appears twice is the one programs read.
        const bool seen = std::any_of(built.entries.begin(), built.entries.end(), [&](const std::string& kept) {
            return kept.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        });
        if (isKept(name) && !seen)
            built.entries.emplace_back(text);
    }
    return built;
}

}
