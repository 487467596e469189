#pragma once

#include "ScopedConnection.h"

#include <functional>

// The display's clipboard and primary selection.
class ClipboardWatch {
public:
    // Calls back, from the main loop, whenever another application takes the
    // clipboard or the primary selection, until this goes. What this
    // application puts there itself (copying in its own widgets) calls
    // nothing.
    explicit ClipboardWatch(std::function<void()> takenByAnotherApplication);
    ClipboardWatch(const ClipboardWatch&) = delete;
    ClipboardWatch& operator=(const ClipboardWatch&) = delete;

    // Empties both: this application holds them, with nothing in them.
    static void emptyBoth();

private:
    std::function<void()> callback_;
    ScopedConnection pendingCall_;
    ScopedConnection clipboardChanged_;
    ScopedConnection primaryChanged_;
};
