#pragma once

#include <gtkmm/window.h>
#include <memory>
#include <vector>

// The application's windows (the main window and the exam window, never alert
// dialogs) in creation order. The list owns them: a closed window is hidden,
// not destroyed, and drops out of the open windows until it is shown again.
class WindowList {
public:
    void add(std::shared_ptr<Gtk::Window> window);
    // Drops the list's hold on a window, which then goes away with its last
    // owner.
    void remove(Gtk::Window* window);
    // Takes a window out of the list for good without destroying it (code of
    // its own may still be running): it is none of the application's windows
    // any more.
    void retire(Gtk::Window* window);
    // Open (visible) windows, oldest first.
    std::vector<Gtk::Window*> openWindows() const;
    Gtk::Window* firstWindow() const;
    Gtk::Window* lastWindow() const;
    Gtk::Window* keyWindow() const;
    // Every window ever added, open or not, oldest first.
    std::vector<Gtk::Window*> allWindows() const;

private:
    std::vector<std::shared_ptr<Gtk::Window>> windows_;
    std::vector<std::shared_ptr<Gtk::Window>> retired_;
};
