#pragma once

#include "WindowList.h"

namespace WindowFullScreen {
// Brings the newest open window into full screen when it is not already
// there. A window in full screen stays there: the guard calls this after every
// completed check, and a plain toggle would take the exam out of full screen
// every other time.
void toggleLastWindowFullScreen(const WindowList& windows);
// Puts the oldest open window into full screen; false when there is no window
// or it already is in full screen.
bool enterFullScreen(const WindowList& windows);
}
