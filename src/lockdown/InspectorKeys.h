#pragma once

#include "DesktopApplication.h"

#include <gdkmm/enums.h>

// The toolkit's inspector opens from its keybinding (Control+Shift+I or
// Control+Shift+D) wherever the user's settings allow it. Korvalis refuses
// the keys in every window of its own, whatever those settings say.
namespace InspectorKeys {
bool isInspectorKey(guint keyval, Gdk::ModifierType state);
// Swallows them in every window of the application, until the returned
// registration goes.
ScopedConnection refuseIn(DesktopApplication& application);
}
