#pragma once

#include "ScopedConnection.h"

#include <gtkmm/window.h>

// Keeps the window manager's and the desktop's shortcuts away from a
// window: the toolkit inhibits them on the window's surface (on X11 it grabs
// the keyboard), asked again whenever the window gets the focus back, until
// this goes. Keys still reach the window's own widgets.
class ShortcutInhibitor {
public:
    explicit ShortcutInhibitor(Gtk::Window& window);
    ~ShortcutInhibitor();
    ShortcutInhibitor(const ShortcutInhibitor&) = delete;
    ShortcutInhibitor& operator=(const ShortcutInhibitor&) = delete;

private:
    void inhibit();

    Gtk::Window& window_;
    ScopedConnection focusRegained_;
};
