/*
 * Loads CSS text into a provider added to the default display at application priority.
 */
#include "StyleSheet.h"

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>
#include <set>

namespace StyleSheet {

void installOnce(const char* css)
{
    // Keyed by pointer, not by content. Without a display nothing is recorded, so a later call
    // installs the sheet.
    static std::set<const char*> installed;
    auto display = Gdk::Display::get_default();
    if (!display || installed.contains(css))
        return;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(css);
    Gtk::StyleContext::add_provider_for_display(display, provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    installed.insert(css);
}
}
