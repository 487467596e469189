#include "ExamGuards.h"

#include "Diagnostics.h"
#include "MainQueue.h"
#include "WindowFullScreen.h"

#include <gdk/gdkkeysyms.h>
#include <thread>

ExamGuards::ExamGuards(DesktopApplication& application, GuardChecks checks)
    : application_(application)
    , checks_(std::move(checks))
    , self_(std::make_shared<ExamGuards*>(this))
{
}

ExamGuards::~ExamGuards()
{
    *self_ = nullptr;
}

void ExamGuards::runGuardTick()
{
    if (guardCheckInProgress)
        return;
    guardCheckInProgress = true;
    // A thread of its own per check: a profile tool that never answers holds
    // only that thread, and the flag keeps later ticks from piling up behind it.
    std::thread([isProfileInstalled = checks_.isProfileInstalled, weakSelf = std::weak_ptr(self_)] {
        const bool installed = isProfileInstalled();
        MainQueue::post([installed, weakSelf] {
            auto self = weakSelf.lock();
            if (!self || !*self)
                return;
            if (installed)
                (*self)->handleProfilePresent();
            else
                (*self)->handleProfileMissing();
        });
        guardCheckInProgress = false;
    }).detach();
}

void ExamGuards::handleProfilePresent()
{
    WindowFullScreen::toggleLastWindowFullScreen(application_.windows());
    checks_.terminateOtherApplications();
}

void ExamGuards::handleProfileMissing()
{
    writeDiagnosticLine("Browser is not running");
    application_.terminate();
}

void ExamGuards::installEscapeMonitor()
{
    // The monitor stays with the application; it must not outlive us.
    application_.installKeyDownMonitor([weakSelf = std::weak_ptr(self_)](guint keyval, Gdk::ModifierType) {
        // Escape never reaches the page, whatever modifiers come with it.
        if (keyval != GDK_KEY_Escape)
            return false;
        if (auto self = weakSelf.lock(); self && *self)
            (*self)->closeOtherWindows();
        return true;
    });
}

void ExamGuards::closeOtherWindows()
{
    auto* first = application_.windows().firstWindow();
    for (auto* window : application_.windows().openWindows())
        if (window != first && window->get_visible())
            window->close();
}
