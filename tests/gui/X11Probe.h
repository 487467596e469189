#pragma once

#include <gtkmm/window.h>
#include <optional>
#include <utility>

// Where the window's content sits on the screen, as the X server sees it.
std::optional<std::pair<int, int>> screenPosition(Gtk::Window& window);
