#include "ExamGuards.h"

#include "Diagnostics.h"
#include "MainQueue.h"
#include "WindowFullScreen.h"

#include <gdk/gdkkeysyms.h>
#include <pthread.h>
#include <thread>

ExamGuards::ExamGuards(DesktopApplication& application, GuardChecks checks, std::atomic<bool>& checkInProgress)
    : application_(application)
    , checks_(std::move(checks))
    , checkInProgress_(checkInProgress)
    , cancellable_(adoptGRef(g_cancellable_new()))
    , self_(std::make_shared<ExamGuards*>(this))
{
}

ExamGuards::~ExamGuards()
{
    *self_ = nullptr;
    g_cancellable_cancel(cancellable_.get());
    if (check_.joinable())
        check_.join();
}

void ExamGuards::runGuardTick()
{
    if (checkInProgress_)
        return;
    checkInProgress_ = true;
    // The flag is down, so the thread of the last check has done its work.
    if (check_.joinable())
        check_.join();
    // A thread of its own per check, so that the main thread never waits for
    // the profile tool; the flag keeps later ticks from piling up behind it.
    // The flag belongs to the run, which outlives every check; the result
    // goes back through the main queue to guards that may be gone by then.
    check_ = std::thread([isProfileInstalled = checks_.isProfileInstalled, cancellable = cancellable_,
                          &inProgress = checkInProgress_, weakSelf = std::weak_ptr(self_)] {
        // Named, so that it can be told apart in a process listing.
        pthread_setname_np(pthread_self(), "guard-check");
        const bool installed = isProfileInstalled(cancellable.get());
        if (g_cancellable_is_cancelled(cancellable.get())) {
            inProgress = false;
            return;
        }
        MainQueue::post([installed, weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !*self)
                return;
            if (installed)
                (*self)->handleProfilePresent();
            else
                (*self)->handleProfileMissing();
        });
        inProgress = false;
    });
}

void ExamGuards::handleProfilePresent()
{
    WindowFullScreen::toggleLastWindowFullScreen(application_.windows());
    auto asked = checks_.terminateOtherApplications();
    if (sweepFollowUp_)
        sweepFollowUp_(std::move(asked));
}

void ExamGuards::handleProfileMissing()
{
    writeDiagnosticLine("Browser is not running");
    application_.terminate();
}

void ExamGuards::installEscapeMonitor()
{
    // The monitor goes with these guards.
    escapeMonitors_.push_back(application_.installKeyDownMonitor([this](guint keyval, Gdk::ModifierType) {
        // Escape never reaches the page, whatever modifiers come with it.
        if (keyval != GDK_KEY_Escape)
            return false;
        closeOtherWindows();
        return true;
    }));
}

void ExamGuards::closeOtherWindows()
{
    auto* first = application_.windows().firstWindow();
    for (auto* window : application_.windows().openWindows())
        if (window != first && window->get_visible())
            window->close();
}
