#pragma once

#include <X11/Xlib.h>
#include <optional>

// The process behind a window, asked of the X server itself (XRes): it knows
// the pid of every local client, also of those that never set _NET_WM_PID.
// Absent for remote clients and servers without the extension.
std::optional<int> x11ClientPid(Display* display, Window window);
