#pragma once

#include <gtkmm/window.h>

// Giving memory back to the system that the process no longer uses. The C
// library's allocator keeps what was freed and returns only what lies at the
// top of its heap; after a burst of short-lived allocations (start-up, shader
// compilation, a window's first frames) most freed pages sit in between.
namespace MemoryRelease {
// Hands the freed pages of the heap back after a while, once whatever is
// being drawn now has been drawn and its leftovers freed.
void releaseFreedMemoryAfter(double seconds);
// A window that stays hidden gives back its surface and its renderer, once
// the event that hid it has been handled. Showing it again builds them anew.
void releaseHiddenWindow(Gtk::Window& window);
}
