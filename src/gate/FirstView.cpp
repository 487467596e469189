#include "FirstView.h"

FirstView::FirstView()
    : Gtk::Box(Gtk::Orientation::VERTICAL)
{
    set_name("FirstView");
    set_size_request(480, 360);
}
