#pragma once

#include <gtkmm/box.h>

// The gate screen: the first screen of the application.
class FirstView : public Gtk::Box {
public:
    FirstView();
};
