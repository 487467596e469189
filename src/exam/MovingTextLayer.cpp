/*
 * Keeps a label centred on a stored point of a Gtk::Fixed. Each text change, centre change or
 * realization measures the label's natural size and moves its top left corner.
 */
#include "MovingTextLayer.h"

#include <algorithm>

MovingTextLayer::MovingTextLayer()
{
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    box_.add_css_class("moving-text");
    put(box_, 0, 0);
    // The layer's size is known only once it is laid out.
    signal_realize().connect([this] { place(); });
}

void MovingTextLayer::setText(const std::string& text)
{
    box_.set_text(text);
    place();
}

void MovingTextLayer::setCentre(PositionRule::Point centre)
{
    centre_ = centre;
    place();
}

void MovingTextLayer::place()
{
    int minimum = 0, natural = 0, ignored = 0;
    box_.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    const double boxWidth = natural;
    // The height is measured at the natural width just found, which matches the width the label is
    // placed with.
    box_.measure(Gtk::Orientation::VERTICAL, natural, minimum, natural, ignored, ignored);
    const double boxHeight = natural;
    const double width = std::max(get_width(), 0);
    const double height = std::max(get_height(), 0);
    double x = centre_.x - boxWidth / 2;
    double y = centre_.y - boxHeight / 2;
    // Clamping needs a known size: while get_width is 0 the box stays centred even off the layer.
    // A box wider than the layer is pinned to 0.
    if (centre_.keepInside && width > 0)
        x = std::clamp(x, 0.0, std::max(0.0, width - boxWidth));
    if (centre_.keepInside && height > 0)
        y = std::clamp(y, 0.0, std::max(0.0, height - boxHeight));
    origin_ = {x, y};
    move(box_, x, y);
}
