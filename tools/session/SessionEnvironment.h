#pragma once

#include <string>
#include <vector>

// The environment the kiosk session's compositor and Korvalis start with:
// only what a session needs, whatever the display manager or the candidate's
// login files put there. Never a display of another session (WAYLAND_DISPLAY,
// DISPLAY: the compositor would nest in it), never a variable of
// UnsafeEnvironment, and a PATH of the system's own folders.
namespace SessionEnvironment {

struct Built {
    std::vector<std::string> entries; // "NAME=value"
    std::vector<std::string> removedUnsafe; // names, in their order
};

// From an environ-style, null-terminated array.
Built build(const char* const* environment);

}
