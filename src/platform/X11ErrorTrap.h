#pragma once

#include <X11/Xlib.h>

// Collects the X errors of one display while it lives, instead of letting
// Xlib's default handler end the process. Windows of other clients can go
// away between two requests, so BadWindow is an ordinary answer here.
// Errors of other displays (the toolkit's) still reach the handler that was
// installed before. Main thread only; traps do not nest.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

private:
    static int handle(Display* display, XErrorEvent* event);

    Display* display_;
    XErrorHandler previous_;
};
