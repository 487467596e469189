/*
 * Asks the window manager, through the EWMH root-window message, to activate one of the
 * application's own windows and also raises it; for a surface that is not X11 nothing is sent.
 */
#include "X11WindowActions.h"

#include <gdk/x11/gdkx.h>

namespace X11WindowActions {

void bringToFront(Gtk::Window& window)
{
    auto surface = window.get_surface();
    // With no surface yet, or a surface of another backend, there is no X window to name.
    if (!surface || !GDK_IS_X11_SURFACE(surface->gobj()))
        return;
    auto* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface->gobj()));
    const ::Window xid = gdk_x11_surface_get_xid(surface->gobj());
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // source: a pager, on the user's behalf
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XRaiseWindow(display, xid);
    // Sends the queued requests now instead of at the toolkit's next flush.
    XFlush(display);
}
}
