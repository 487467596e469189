/*
 * Builds the exit button as a frameless button whose only child is a drawing area: the disc and
 * cross are painted into a group, which is then laid over the page at a single alpha.
 */
#include "ExitButton.h"

#include <cmath>

ExitButton::ExitButton()
{
    add_css_class("exit-button");
    set_has_frame(false);
    set_tooltip_text("Çıkış");
    image_.set_size_request(30, 30);
    image_.set_draw_func([](const Cairo::RefPtr<Cairo::Context>& context, int width, int height) {
        // The disc fills the shorter side: at 30 × 30 the radius is 15, the stroke 3.3 wide and
        // each arm reaches 6.3 from the centre.
        const double radius = std::min(width, height) / 2.0;
        const double cx = width / 2.0;
        const double cy = height / 2.0;
        // Inside the group, CLEAR cuts only the disc. Painting the group with alpha 0.7 gives the
        // whole shape one transparency.
        context->push_group();
        context->set_source_rgba(1, 1, 1, 1);
        context->arc(cx, cy, radius, 0, 2 * M_PI);
        context->fill();
        // The cross is cut out of the disc, so the page shows through it.
        context->set_operator(Cairo::Context::Operator::CLEAR);
        context->set_line_width(radius * 0.22);
        context->set_line_cap(Cairo::Context::LineCap::ROUND);
        const double arm = radius * 0.42;
        context->move_to(cx - arm, cy - arm);
        context->line_to(cx + arm, cy + arm);
        context->move_to(cx + arm, cy - arm);
        context->line_to(cx - arm, cy + arm);
        context->stroke();
        context->pop_group_to_source();
        context->paint_with_alpha(0.7);
    });
    set_child(image_);
}
