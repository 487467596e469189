/*
 * Answers two questions about the toolkit's default display: which window system it is, and on
 * Wayland, which process is at the other end of its socket. The peer's process id comes from the
 * kernel through SO_PEERCRED on the connection's own file descriptor.
 */
#include "CompositorPeer.h"

#include <gdk/gdk.h>
#include <gdk/wayland/gdkwayland.h>
#include <gdk/x11/gdkx.h>
#include <sys/socket.h>
#include <wayland-client.h>

namespace CompositorPeer {

DisplayKind defaultDisplayKind()
{
    auto* display = gdk_display_get_default();
    if (!display)
        return DisplayKind::Absent;
    // Wayland is tested before X11, and any other backend falls through to Other.
    if (GDK_IS_WAYLAND_DISPLAY(display))
        return DisplayKind::Wayland;
    if (GDK_IS_X11_DISPLAY(display))
        return DisplayKind::X11;
    return DisplayKind::Other;
}

std::optional<pid_t> waylandCompositorPid()
{
    auto* display = gdk_display_get_default();
    if (!display || !GDK_IS_WAYLAND_DISPLAY(display))
        return std::nullopt;
    auto* connection = gdk_wayland_display_get_wl_display(display);
    if (!connection)
        return std::nullopt;
    ucred peer {};
    socklen_t length = sizeof peer;
    // A short or mismatched credential length, or a pid of zero or below, is treated as no answer
    // rather than trusted.
    if (getsockopt(wl_display_get_fd(connection), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
        || length != sizeof peer || peer.pid <= 0)
        return std::nullopt;
    return peer.pid;
}

}
