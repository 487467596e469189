#pragma once

#include <optional>
#include <sys/types.h>

// The window system the toolkit is connected to, and on Wayland the process
// at the other end of that connection. Only the toolkit's own connection
// counts: a variable names a display, the kernel names its peer.
namespace CompositorPeer {

enum class DisplayKind { X11, Wayland, Other, Absent };

// The kind of the toolkit's default display (after the toolkit started).
DisplayKind defaultDisplayKind();

// On Wayland, the process that listens on the other end of the toolkit's
// display socket (SO_PEERCRED); absent elsewhere or when the kernel does not
// say (a socket handed in from outside whose peer is gone).
std::optional<pid_t> waylandCompositorPid();

}
