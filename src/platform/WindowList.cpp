/*
 * Keeps shared ownership of the application's windows in creation order. The visible ones make up
 * the open list, from which the first, last and key windows are picked. Retired windows move to a
 * second vector that keeps them alive but out of every query.
 */
#include "WindowList.h"

#include <algorithm>

void WindowList::add(std::shared_ptr<Gtk::Window> window)
{
    windows_.push_back(std::move(window));
}

void WindowList::remove(Gtk::Window* window)
{
    // Removes every entry holding that window; a pointer not in the list changes nothing.
    std::erase_if(windows_, [window](const auto& held) { return held.get() == window; });
}

void WindowList::retire(Gtk::Window* window)
{
    // Only the first entry for the window is moved; a window not in the list is ignored.
    const auto held = std::find_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.get() == window; });
    if (held == windows_.end())
        return;
    // Copied into retired_ before the erase, so the window never loses its last owner here.
    retired_.push_back(*held);
    windows_.erase(held);
}

std::vector<Gtk::Window*> WindowList::openWindows() const
{
    std::vector<Gtk::Window*> open;
    for (const auto& window : windows_)
        if (window->get_visible())
            open.push_back(window.get());
    return open;
}

Gtk::Window* WindowList::firstWindow() const
{
    const auto open = openWindows();
    return open.empty() ? nullptr : open.front();
}

Gtk::Window* WindowList::lastWindow() const
{
    const auto open = openWindows();
    return open.empty() ? nullptr : open.back();
}

// The first open window that is active; null when none is.
Gtk::Window* WindowList::keyWindow() const
{
    for (auto* window : openWindows())
        if (window->is_active())
            return window;
    return nullptr;
}

// Retired windows are not included, only those still in the list.
std::vector<Gtk::Window*> WindowList::allWindows() const
{
    std::vector<Gtk::Window*> all;
    for (const auto& window : windows_)
        all.push_back(window.get());
    return all;
}
