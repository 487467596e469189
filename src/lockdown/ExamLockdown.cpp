/*
 * Ties the exam window to its lockdown. The members built in the initialiser list inhibit the
 * shortcuts, watch the clipboards and track stubborn applications. The constructor empties both
 * clipboards, refuses close requests, polls the active application every 250 ms and watches the
 * window's state for minimising. Each connection is kept in a member.
 */
#include "ExamLockdown.h"

#include "Diagnostics.h"
#include "X11WindowActions.h"

#include <gdk/gdk.h>
#include <glibmm/main.h>

namespace {
constexpr unsigned kFocusCheckMilliseconds = 250;

GdkToplevel* toplevelOf(Gtk::Window& window)
{
    auto surface = window.get_surface();
    return surface && GDK_IS_TOPLEVEL(surface->gobj()) ? GDK_TOPLEVEL(surface->gobj()) : nullptr;
}
}

ExamLockdown::ExamLockdown(DesktopApplication& application, Gtk::Window& examWindow,
                           RunningApplicationSource& applications)
    : examWindow_(examWindow)
    , applications_(applications)
    , shortcuts_(examWindow)
    , clipboards_([] { ClipboardWatch::emptyBoth(); })
    , stubborn_(applications)
{
    // Emptied now and again when the application terminates; the watch's callback empties them
    // whenever another application fills one.
    ClipboardWatch::emptyBoth();
    terminating_ = application.signalTerminating().connect([] { ClipboardWatch::emptyBoth(); });
    // The false argument runs this handler before the default one, and returning true keeps the
    // window open.
    closeRequests_ = examWindow_.signal_close_request().connect(
        [] {
            writeDiagnosticLine("Close request refused: the exam is running");
            return true;
        },
        false);
    // While the keyboard is grabbed the toolkit may not hear that the focus
    // went elsewhere: who has it is asked of the desktop itself.
    focusChecks_ = Glib::signal_timeout().connect(
        [this] {
            checkFocus();
            return true;
        },
        kFocusCheckMilliseconds);
    // Without a surface at this point, no state watch is connected, so minimising would not be
    // undone.
    if (auto surface = examWindow_.get_surface())
        stateChanges_ = surface->connect_property_changed("state", [this] { stateChanged(); });
}

ExamLockdown::~ExamLockdown() = default;

void ExamLockdown::checkFocus()
{
    const auto active = applications_.activeApplication();
    // This application's own windows (the exam window, an alert) may have it.
    if (active && active->isCurrentApplication) {
        focusTakenBy_.reset();
        return;
    }
    // The active application's first window identifies it, and 0 stands for none. Only a change of
    // window writes a line, not every 250 ms tick.
    const unsigned long window = active && !active->windows.empty() ? active->windows.front() : 0;
    if (focusTakenBy_ != window) {
        focusTakenBy_ = window;
        writeDiagnosticLine("Focus taken back from: "
                            + (active ? active->localizedName.value_or(active->bundleIdentifier.value_or("?"))
                                      : std::string("no window")));
    }
    // Raised on every tick while another application has the focus, not only when a line is
    // written.
    X11WindowActions::bringToFront(examWindow_);
}

void ExamLockdown::stateChanged()
{
    auto* toplevel = toplevelOf(examWindow_);
    // Other state changes, such as leaving full screen, are ignored here.
    if (!toplevel || !(gdk_toplevel_get_state(toplevel) & GDK_TOPLEVEL_STATE_MINIMIZED))
        return;
    writeDiagnosticLine("Minimised exam window brought back");
    examWindow_.unminimize();
    examWindow_.fullscreen();
    X11WindowActions::bringToFront(examWindow_);
}
