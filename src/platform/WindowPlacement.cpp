/*
 * Centres a window on X11 by moving its X window straight to the middle of its monitor's geometry.
 * centreWhenMapped centres at once when the window is already mapped; otherwise, on the first map,
 * it queues a one-time idle call that does it. centre returns without moving anything when the
 * surface is not an X11 one or no monitor can be found.
 */
#include "WindowPlacement.h"

#include "GLibOwnership.h"

#include <gdk/x11/gdkx.h>
#include <gdkmm/monitor.h>
#include <gdkmm/surface.h>
#include <glibmm/main.h>
#include <sigc++/adaptors/track_obj.h>

namespace WindowPlacement {
namespace {
GdkMonitor* monitorFor(Gtk::Window& window)
{
    auto* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    // The monitor showing the surface comes first; only without one is the display's first monitor
    // used.
    if (auto surface = window.get_surface())
        if (auto* monitor = gdk_display_get_monitor_at_surface(display, surface->gobj()))
            return monitor;
    auto* monitors = gdk_display_get_monitors(display);
    if (g_list_model_get_n_items(monitors) == 0)
        return nullptr;
    // get_item hands out a reference; the display keeps the monitor alive.
    const auto first = adoptGRef(GDK_MONITOR(g_list_model_get_item(monitors, 0)));
    return first.get();
}

void centre(Gtk::Window& window)
{
    auto surface = window.get_surface();
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj()))
        return;
    auto* monitor = monitorFor(window);
    if (!monitor)
        return;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    const int width = window.get_width();
    const int height = window.get_height();
    // The max keeps a window larger than the monitor at its left or top edge: on a 1920-wide
    // monitor at x 0, an 800-wide window goes to 560 and a 2000-wide one to 0.
    const int x = area.x + std::max(0, (area.width - width) / 2);
    const int y = area.y + std::max(0, (area.height - height) / 2);
    auto* xdisplay = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    XMoveWindow(xdisplay, gdk_x11_surface_get_xid(surface->gobj()), x, y);
    // Sends the move request now instead of at the next flush of the connection.
    XFlush(xdisplay);
}
}

void centreWhenMapped(Gtk::Window& window)
{
    if (window.get_mapped()) {
        centre(window);
        return;
    }
    // Held in a shared_ptr so the handler, which keeps a copy, can disconnect itself.
    auto connection = std::make_shared<sigc::connection>();
    *connection = window.signal_map().connect([&window, connection] {
        // Disconnecting first makes only the first map centre the window.
        connection->disconnect();
        // The size is known only once the first frame is laid out; the idle
        // call goes away with the window if that comes first.
        Glib::signal_idle().connect_once(sigc::track_obj([&window] { centre(window); }, window));
    });
}
}
