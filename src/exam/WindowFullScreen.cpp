/*
 * Both functions only ever enter full screen and never leave it; the first acts on the list's last
 * window, the second on its first.
 */
#include "WindowFullScreen.h"

namespace WindowFullScreen {

void toggleLastWindowFullScreen(const WindowList& windows)
{
    auto* window = windows.lastWindow();
    if (window && !window->is_fullscreen())
        window->fullscreen();
}

bool enterFullScreen(const WindowList& windows)
{
    auto* window = windows.firstWindow();
    if (!window || window->is_fullscreen())
        return false;
    window->fullscreen();
    return true;
}
}
