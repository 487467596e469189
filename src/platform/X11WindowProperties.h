#pragma once

#include <X11/Xlib.h>
#include <optional>
#include <string>
#include <vector>

// Reads the window properties that describe other clients' windows. Every
// read answers "absent" for a missing property, a property of another type
// or a window that is gone; callers hold an X11ErrorTrap.
namespace X11WindowProperties {

// A list of windows such as the root window's _NET_CLIENT_LIST.
std::vector<Window> windows(Display* display, Window window, const char* property);
// One CARDINAL such as _NET_WM_PID.
std::optional<unsigned long> cardinal(Display* display, Window window, const char* property);
// A list of atoms such as _NET_WM_WINDOW_TYPE, by name.
std::vector<std::string> atomNames(Display* display, Window window, const char* property);
// A UTF8_STRING such as _GTK_APPLICATION_ID; ill-formed bytes replaced.
std::optional<std::string> text(Display* display, Window window, const char* property);
// The class part of WM_CLASS.
std::optional<std::string> windowClass(Display* display, Window window);

}
