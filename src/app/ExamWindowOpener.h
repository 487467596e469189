#pragma once

#include "DesktopApplication.h"

#include <gtkmm/widget.h>
#include <memory>
#include <string>

// Style bits of a window, as the callers name them.
enum WindowStyleMask : unsigned {
    Titled = 1,
    Closable = 2,
    Miniaturizable = 4,
    Resizable = 8,
};

struct ContentRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Creates, centres and shows a window whose content is rootView. The origin
// of the rectangle is not kept: the window is centred on its monitor.
// Closing the window hides it; the application's window list keeps it.
void openExamWindow(DesktopApplication& application, const std::string& title, unsigned styleMask,
                    ContentRect contentRect, std::unique_ptr<Gtk::Widget> rootView);
