/*
 * mainScreenFrame looks up the window's monitor and falls back to the first listed one.
 * ScreenWatch turns each change of the display's monitor list into its own one-shot timeout, held
 * in a ScopedConnection, so destroying the watch cancels the calls still pending.
 */
#include "Screens.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <giomm/listmodel.h>
#include <glibmm/main.h>

namespace Screens {

std::optional<Gdk::Rectangle> mainScreenFrame(Gtk::Window* window)
{
    auto display = Gdk::Display::get_default();
    if (!display)
        return std::nullopt;
    Glib::RefPtr<Gdk::Monitor> monitor;
    if (window && window->get_surface())
        monitor = display->get_monitor_at_surface(window->get_surface());
    // Also taken when the surface lies on no monitor and the lookup returns null.
    if (!monitor) {
        auto monitors = display->get_monitors();
        if (monitors->get_n_items() == 0)
            return std::nullopt;
        monitor = std::dynamic_pointer_cast<Gdk::Monitor>(monitors->get_object(0));
    }
    if (!monitor)
        return std::nullopt;
    Gdk::Rectangle frame;
    monitor->get_geometry(frame);
    return frame;
}

ScreenWatch::ScreenWatch(double delaySeconds, std::function<void()> callback)
    : delaySeconds_(delaySeconds)
    , callback_(std::move(callback))
{
    if (auto display = Gdk::Display::get_default())
        monitorsChanged_
            = display->get_monitors()->signal_items_changed().connect([this](guint, guint, guint) { changed(); });
}

void ScreenWatch::changed()
{
    // A timeout that has fired returned false and is disconnected; pruning keeps the list to the
    // calls still pending.
    std::erase_if(pendingCalls_, [](const ScopedConnection& call) { return !call.connected(); });
    pendingCalls_.emplace_back(Glib::signal_timeout().connect(
        [this] {
            callback_();
            return false;
        },
        static_cast<unsigned>(delaySeconds_ * 1000)));
}
}
