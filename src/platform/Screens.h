#pragma once

#include "ScopedConnection.h"

#include <functional>
#include <gdkmm/rectangle.h>
#include <gtkmm/window.h>
#include <list>
#include <optional>

namespace Screens {
// The frame of the monitor that shows the window (when given and shown),
// else of the first monitor; absent without any monitor.
std::optional<Gdk::Rectangle> mainScreenFrame(Gtk::Window* window);

// Calls back a given time after every change of the monitors (added,
// removed, changed); each change has its own call, nothing is merged. The
// geometry is not settled when the display reports the change, so even a
// delay of 0 calls back from the main loop afterwards. Watching, and every
// call still to come, ends with the watch.
class ScreenWatch {
public:
    ScreenWatch(double delaySeconds, std::function<void()> callback);
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

private:
    void changed();

    double delaySeconds_;
    std::function<void()> callback_;
    std::list<ScopedConnection> pendingCalls_;
    ScopedConnection monitorsChanged_;
};
}
