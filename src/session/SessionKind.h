#pragma once

// The three kinds of session Korvalis runs in, by what can be guarded there.
enum class SessionKind {
    // An X11 desktop: the X11 guards.
    X11Desktop,
    // The kiosk exam session: a cage of its own that shows nothing but
    // Korvalis, with no keybindings and no console switching.
    KioskSession,
    // Any other desktop (another Wayland compositor, a nested cage): nothing
    // can be guarded there.
    UnguardedDesktop,
};
