#pragma once

#include "PositionRule.h"

#include <gtkmm/fixed.h>
#include <gtkmm/label.h>

// The candidate's identity number in a red, translucent box whose centre
// sits at a given point of the exam screen. Takes no input: clicks go to the
// page below.
class MovingTextLayer : public Gtk::Fixed {
public:
    MovingTextLayer();

    void setText(const std::string& text);
    // Moves the box's centre there at once (kept wholly inside the layer
    // when the point asks for it).
    void setCentre(PositionRule::Point centre);
    // Where the box's top left corner is now.
    PositionRule::Point boxOrigin() const { return origin_; }
    const Gtk::Label& box() const { return box_; }

private:
    void place();

    Gtk::Label box_;
    PositionRule::Point centre_;
    PositionRule::Point origin_;
};
