#pragma once

#include "ClipboardWatch.h"
#include "DesktopApplication.h"
#include "RunningApplications.h"
#include "ScopedConnection.h"
#include "ShortcutInhibitor.h"
#include "StubbornApplications.h"

#include <gtkmm/window.h>
#include <optional>

// The exam window's lockdown on an X11 desktop, for as long as the exam
// runs (from the moment its page is on screen until the application ends):
// the desktop's shortcuts inhibited, the focus taken back from any other
// application, a close request refused, a minimised window brought back in
// full screen, the clipboards kept free of what other applications put
// there, and applications that do not quit ended. One line per event.
class ExamLockdown {
public:
    ExamLockdown(DesktopApplication& application, Gtk::Window& examWindow, RunningApplicationSource& applications);
    ~ExamLockdown();
    ExamLockdown(const ExamLockdown&) = delete;
    ExamLockdown& operator=(const ExamLockdown&) = delete;

    // After each sweep of the guards, with the applications it asked to quit.
    void afterSweep(std::vector<RunningApplication> asked) { stubborn_.afterSweep(std::move(asked)); }

private:
    void checkFocus();
    void stateChanged();

    Gtk::Window& examWindow_;
    RunningApplicationSource& applications_;
    ShortcutInhibitor shortcuts_;
    ClipboardWatch clipboards_;
    StubbornApplications stubborn_;
    ScopedConnection closeRequests_;
    ScopedConnection stateChanges_;
    ScopedConnection terminating_;
    // The check of who has the focus, four times a second.
    ScopedConnection focusChecks_;
    // The window another application made active last; one line per event.
    std::optional<unsigned long> focusTakenBy_;
};
