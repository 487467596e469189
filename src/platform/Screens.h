#pragma once

#include <functional>
#include <gdkmm/rectangle.h>
#include <gtkmm/window.h>
#include <optional>

namespace Screens {
// The frame of the monitor that shows the window (when given and shown),
// else of the first monitor; absent without any monitor.
std::optional<Gdk::Rectangle> mainScreenFrame(Gtk::Window* window);
// Calls back whenever monitors are added, removed or changed. The geometry
// is not settled when the display reports the change, so the callback runs
// from an idle callback afterwards.
void watchScreenChanges(std::function<void()> callback);
}
