#pragma once

#include "SessionKind.h"

#include <string>

// Which kind of session this run is in, from the toolkit's display and, on
// Wayland, from the compositor at the other end of its connection. Call once
// the toolkit has started.
namespace SessionDetection {

struct Result {
    SessionKind kind = SessionKind::UnguardedDesktop;
    // Why a Wayland session is not the kiosk session; empty otherwise.
    std::string reason;
};

// Looks and writes one diagnostic line with what it found.
Result detect();

}
