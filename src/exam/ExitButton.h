#pragma once

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

// A white, translucent circle with a cross cut out of it, 30 × 30, drawn
// without a button frame.
class ExitButton : public Gtk::Button {
public:
    ExitButton();

private:
    Gtk::DrawingArea image_;
};
