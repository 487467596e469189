/*
 * Deleters that close a display or free Xlib buffers, skipping null.
 */
#include "X11Handles.h"

#include <X11/Xlib.h>

void X11DisplayDeleter::operator()(_XDisplay* display) const
{
    if (display)
        XCloseDisplay(display);
}

void X11FreeDeleter::operator()(void* data) const
{
    if (data)
        XFree(data);
}
