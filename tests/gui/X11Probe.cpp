/*
 * Finds where a window's content sits on the screen by asking the X server to translate its
 * surface's origin into root-window coordinates; it returns nothing without a surface or off X11.
 */
#include "X11Probe.h"

#include <gdk/x11/gdkx.h>

std::optional<std::pair<int, int>> screenPosition(Gtk::Window& window)
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj()))
        return std::nullopt;
    auto* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    ::Window child;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface->gobj()), DefaultRootWindow(display), 0, 0, &x,
                               &y, &child))
        return std::nullopt;
    return std::pair{x, y};
}
