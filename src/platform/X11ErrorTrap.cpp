#include "X11ErrorTrap.h"

namespace {
// The handler is process-wide; these name the one trap that is set.
Display* trappedDisplay = nullptr;
XErrorHandler handlerBeforeTrap = nullptr;
}

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display)
{
    trappedDisplay = display_;
    previous_ = XSetErrorHandler(&X11ErrorTrap::handle);
    handlerBeforeTrap = previous_;
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Errors still under way must arrive while this handler is in place.
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trappedDisplay = nullptr;
    handlerBeforeTrap = nullptr;
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* event)
{
    // A failed request of ours already reports itself through its return
    // value; the event itself is dropped.
    if (display == trappedDisplay)
        return 0;
    return handlerBeforeTrap ? handlerBeforeTrap(display, event) : 0;
}
