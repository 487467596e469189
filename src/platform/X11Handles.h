#pragma once

#include <memory>

// Owning holders for Xlib resources. Xlib itself stays out of this header:
// its macros (None, Status, True …) clash with toolkit code that includes it.
struct _XDisplay; // Xlib's Display

struct X11DisplayDeleter {
    void operator()(_XDisplay* display) const;
};
using X11DisplayPtr = std::unique_ptr<_XDisplay, X11DisplayDeleter>;

// Buffers that Xlib hands out and XFree releases (property data, atom names,
// class hint strings).
struct X11FreeDeleter {
    void operator()(void* data) const;
};
template<typename T>
using X11FreePtr = std::unique_ptr<T, X11FreeDeleter>;
