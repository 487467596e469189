/*
 * Walks the compositor's starting environment entry by entry and returns the reason for the first
 * entry that fails. An entry fails when it is a display variable, a WLR_BACKENDS list with a piece
 * that is not a seat backend, or a name that UnsafeEnvironment rejects.
 */
#include "KioskEnvironmentRule.h"

#include "GLibOwnership.h"
#include "UnsafeEnvironment.h"

#include <array>
#include <glib.h>
#include <string_view>

namespace KioskEnvironmentRule {
namespace {
constexpr std::array<std::string_view, 3> kOtherDisplays = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"};

bool isSeatBackend(std::string_view backend, bool headlessAccepted)
{
    return backend == "drm" || backend == "libinput" || (headlessAccepted && backend == "headless");
}

// The value goes into a diagnostic line: a candidate wrote it.
std::string printable(std::string_view text)
{
    // g_strescape turns control bytes, quotes, backslashes and non-ASCII bytes into escape
    // sequences, so the value stays on one diagnostic line.
    const GUniquePtr<gchar> escaped(g_strescape(std::string(text).c_str(), nullptr));
    return escaped.get();
}

std::optional<std::string> unusableBackend(std::string_view backends, bool headlessAccepted)
{
    // Checks each comma-separated piece in turn. For example, "drm,libinput" passes both pieces
    // and stops at the last. "drm," leaves an empty last piece and an empty value gives an empty
    // first piece, and both of these fail.
    for (;;) {
        const auto comma = backends.find(',');
        const auto backend = backends.substr(0, comma);
        if (!isSeatBackend(backend, headlessAccepted))
            return "WLR_BACKENDS names \"" + printable(backend) + "\"";
        if (comma == std::string_view::npos)
            return std::nullopt;
        backends.remove_prefix(comma + 1);
    }
}
}

std::optional<std::string> whyNotKiosk(const std::vector<std::string>& startingEnvironment, bool headlessAccepted)
{
    for (const std::string_view entry : startingEnvironment) {
        const auto equals = entry.find('=');
        const auto name = entry.substr(0, equals);
        // An entry without '=' is all name and has an empty value.
        const auto value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
        for (const auto display : kOtherDisplays)
            if (name == display)
                return std::string(name) + " is set";
        if (name == "WLR_BACKENDS")
            if (auto problem = unusableBackend(value, headlessAccepted))
                return problem;
        if (UnsafeEnvironment::isUnsafe(name))
            return printable(name) + " is set";
    }
    return std::nullopt;
}

}
