#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>
#include <memory>

// A top-level window that owns the root view it shows.
class HostingWindow : public Gtk::Window {
public:
    void setRootView(std::unique_ptr<Gtk::Widget> rootView)
    {
        rootView_ = std::move(rootView);
        set_child(*rootView_);
    }
    Gtk::Widget* rootView() const { return rootView_.get(); }

private:
    std::unique_ptr<Gtk::Widget> rootView_;
};
