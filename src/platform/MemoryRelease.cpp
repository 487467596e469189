/*
 * Schedules main-loop work: a heap trim after a delay, or unrealizing a window that is still
 * hidden once the loop is idle.
 */
#include "MemoryRelease.h"

#include <glibmm/main.h>
#include <malloc.h>

namespace MemoryRelease {

void releaseFreedMemoryAfter(double seconds)
{
    Glib::signal_timeout().connect_once([] { malloc_trim(0); }, static_cast<unsigned>(seconds * 1000),
                                        Glib::PRIORITY_LOW);
}

void releaseHiddenWindow(Gtk::Window& window)
{
    // Tracked: should the window go first, nothing runs.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [&window] {
            // Checked again at idle, so a window shown meanwhile keeps its surface.
            if (!window.get_visible() && window.get_realized())
                gtk_widget_unrealize(GTK_WIDGET(window.gobj()));
        },
        window));
}
}
