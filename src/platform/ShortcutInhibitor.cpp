/*
 * Asks the window's toplevel surface to inhibit system shortcuts when constructed and each time
 * the window becomes active again, and restores them when destroyed. Without a toplevel surface
 * each step does nothing.
 */
#include "ShortcutInhibitor.h"

#include <gdk/gdk.h>

namespace {
GdkToplevel* toplevelOf(Gtk::Window& window)
{
    auto surface = window.get_surface();
    return surface && GDK_IS_TOPLEVEL(surface->gobj()) ? GDK_TOPLEVEL(surface->gobj()) : nullptr;
}
}

ShortcutInhibitor::ShortcutInhibitor(Gtk::Window& window)
    : window_(window)
{
    focusRegained_ = window_.property_is_active().signal_changed().connect([this] {
        // The property also changes when focus is lost; only a gain inhibits again.
        if (window_.is_active())
            inhibit();
    });
    inhibit();
}

ShortcutInhibitor::~ShortcutInhibitor()
{
    if (auto* toplevel = toplevelOf(window_))
        gdk_toplevel_restore_system_shortcuts(toplevel);
}

void ShortcutInhibitor::inhibit()
{
    if (auto* toplevel = toplevelOf(window_))
        gdk_toplevel_inhibit_system_shortcuts(toplevel, nullptr);
}
