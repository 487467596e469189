#pragma once

#include <gtkmm/window.h>

// GTK 4 leaves window positions to the window manager; on X11 we can still
// ask for a place. Elsewhere these do nothing.
namespace WindowPlacement {
// Centres the window on the monitor that shows it (else the first monitor)
// once it is mapped.
void centreWhenMapped(Gtk::Window& window);
}
