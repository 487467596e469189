#pragma once

#include "DesktopApplication.h"
#include "GLibOwnership.h"
#include "RunningApplications.h"

#include <atomic>
#include <functional>
#include <gio/gio.h>
#include <memory>
#include <thread>
#include <vector>

// What the guards need from the gate's checks.
struct GuardChecks {
    // Blocks its thread while the profile tool runs; called off the main
    // thread, so it must own everything it reads. Cancelling stops the tool.
    std::function<bool(GCancellable* cancellable)> isProfileInstalled;
    // Asks every other running application to quit and returns those it
    // asked; main thread.
    std::function<std::vector<RunningApplication>()> terminateOtherApplications;
};

// The in-exam guards: the profile check on every guard tick, the Escape
// monitor and the closing of other windows. A check still under way when
// the guards go is cancelled and waited for: its tool is stopped and its
// thread touches nothing after that.
class ExamGuards {
public:
    // checkInProgress is the run's own flag (ExamSession): one check at a
    // time, whatever guards tick.
    ExamGuards(DesktopApplication& application, GuardChecks checks, std::atomic<bool>& checkInProgress);
    ~ExamGuards();
    ExamGuards(const ExamGuards&) = delete;
    ExamGuards& operator=(const ExamGuards&) = delete;

    // What follows each sweep, with the applications it asked to quit.
    void setSweepFollowUp(std::function<void(std::vector<RunningApplication>)> followUp)
    {
        sweepFollowUp_ = std::move(followUp);
    }

    void runGuardTick();
    void handleProfilePresent();
    void handleProfileMissing();
    void installEscapeMonitor();
    void closeOtherWindows();

private:
    DesktopApplication& application_;
    GuardChecks checks_;
    std::atomic<bool>& checkInProgress_;
    std::vector<ScopedConnection> escapeMonitors_;
    std::function<void(std::vector<RunningApplication>)> sweepFollowUp_;
    GRefPtr<GCancellable> cancellable_;
    std::thread check_;
    // Lets a result that arrives after this object is gone be dropped.
    std::shared_ptr<ExamGuards*> self_;
};
