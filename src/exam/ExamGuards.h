#pragma once

#include "DesktopApplication.h"

#include <atomic>
#include <functional>
#include <memory>

// True from the moment a guard tick starts a profile check until that check
// has handed its result to the main thread. Shared by every guard timer, so
// only one check runs at a time.
inline std::atomic<bool> guardCheckInProgress{false};

// What the guards need from the gate's checks.
struct GuardChecks {
    // Blocks its thread while the profile tool runs; called off the main thread.
    std::function<bool()> isProfileInstalled;
    // Asks every other running application to quit; main thread.
    std::function<void()> terminateOtherApplications;
};

// The in-exam guards: the profile check on every guard tick, the Escape
// monitor and the closing of other windows.
class ExamGuards {
public:
    ExamGuards(DesktopApplication& application, GuardChecks checks);
    ~ExamGuards();
    ExamGuards(const ExamGuards&) = delete;
    ExamGuards& operator=(const ExamGuards&) = delete;

    void runGuardTick();
    void handleProfilePresent();
    void handleProfileMissing();
    void installEscapeMonitor();
    void closeOtherWindows();

private:
    DesktopApplication& application_;
    GuardChecks checks_;
    // Lets a result that arrives after this object is gone be dropped.
    std::shared_ptr<ExamGuards*> self_;
};
