/*
 * Matches the inspector's keys and installs that match as a key-down monitor for the application.
 */
#include "InspectorKeys.h"

#include <gdk/gdkkeysyms.h>

namespace InspectorKeys {

bool isInspectorKey(guint keyval, Gdk::ModifierType state)
{
    const auto modifiers = state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK
                                    | Gdk::ModifierType::ALT_MASK | Gdk::ModifierType::SUPER_MASK);
    // Exactly Control and Shift must be held. Adding Alt or Super gives no match, and other bits
    // such as Caps Lock are masked out.
    if (modifiers != (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::SHIFT_MASK))
        return false;
    const guint key = gdk_keyval_to_upper(keyval);
    return key == GDK_KEY_I || key == GDK_KEY_D;
}

ScopedConnection refuseIn(DesktopApplication& application)
{
    return application.installKeyDownMonitor(sigc::ptr_fun(&isInspectorKey));
}
}
