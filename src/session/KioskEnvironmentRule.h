#pragma once

#include <optional>
#include <string>
#include <vector>

// Whether a kiosk compositor's starting environment keeps it off any other
// graphical session, so that what it shows reaches only the seat's own
// screens.
//
// The environment is the one the compositor was started with
// (/proc/PID/environ), as "NAME=value" entries; a name that appears twice
// counts each time. It does not pass when it holds:
// - WAYLAND_DISPLAY, WAYLAND_SOCKET or DISPLAY, with any value, even empty:
//   the compositor would open its window on that display (wlroots picks its
//   nested backend from their mere presence);
// - WLR_BACKENDS with an entry other than "drm" and "libinput": "wayland" and
//   "x11" nest it in another session, "headless" draws into memory that any
//   program of the user can show elsewhere (a VNC server, say), an empty or
//   unknown entry is not a session of the seat. "headless" passes only when
//   headlessAccepted is set, which the development build does for its tests
//   and a package never does;
// - a variable no program of ours keeps (UnsafeEnvironment: code loaded into
//   the compositor, or debugging it).
// Absent WLR_BACKENDS is the seat's own session: wlroots chooses drm and
// libinput when no display variable is there.
namespace KioskEnvironmentRule {

// Why the environment does not pass (the offending variable), or nothing when
// it does.
std::optional<std::string> whyNotKiosk(const std::vector<std::string>& startingEnvironment, bool headlessAccepted);

}
