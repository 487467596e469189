#pragma once

#include "Alert.h"
#include "BundleInfo.h"
#include "DesktopApplication.h"
#include "SessionPolicy.h"
#include "Settings.h"

#include <functional>
#include <optional>

// What the gate screen works with. The application wires these; tests pass
// the real services and fakes only for what they cannot own.
struct GateServices {
    DesktopApplication& application;
    const Settings& settings;
    AlertPresenter& alerts;
    BundleInfo bundle;
    // The gate's form of the profile check: true or false, absent when the
    // profile tool could not be started. Blocks while the tool runs.
    std::function<std::optional<bool>()> checkProfile;
    // Returns when the candidate agreed (or there was nothing to close); ends
    // the application when the candidate refuses.
    std::function<void()> confirmClosingApplications;
    // Shell operations that live above the gate.
    std::function<void()> readRestoreCount;
    std::function<void()> forceDeleteSavedStateDirectory;
    std::function<void()> openExamWindow;
    // What the session this run is in allows.
    SessionPolicy session;
};
