#pragma once

#include <gtkmm/window.h>

// What the application asks of the window manager for a window of its own,
// on X11; elsewhere these do nothing.
namespace X11WindowActions {
// Gives the window the focus and puts it above every other window, as a
// pager would ask for it: window managers honour that even when the window
// did not ask in answer to the user.
void bringToFront(Gtk::Window& window);
}
