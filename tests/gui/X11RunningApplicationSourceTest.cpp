/*
 * Tests the X11 source of running applications against real clients. It shows a window of its own,
 * starts xterm and xeyes, and polls the source until all three processes are listed. It then
 * checks the names and which entry is the current process. Next it asks the source to terminate
 * the two children and waits until their windows are gone and both processes have exited, while
 * this process and its window remain.
 */
#include "ChildProcess.h"
#include "MainLoopWait.h"
#include "X11RunningApplicationSource.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <unistd.h>

namespace {
// A linear search by pid that returns a copy, so the result outlives each refresh of the list.
std::optional<RunningApplication> withPid(const std::vector<RunningApplication>& applications, int pid)
{
    auto found = std::find_if(applications.begin(), applications.end(),
                              [&](const RunningApplication& application) { return application.pid == pid; });
    return found == applications.end() ? std::nullopt : std::optional(*found);
}

// Real clients on the test display: xterm sets _NET_WM_PID, xeyes does not
// (the X server tells its pid). Only these two are asked to close, so a
// developer's own desktop is left alone when the tests run on it.
TEST(X11RunningApplicationSource, ListsRealClientsAndClosesThemOnRequest)
{
    Gtk::Window ownWindow;
    ownWindow.set_title("Korvalis test window");
    // Presenting the window gives this process a window of its own for the source to list.
    ownWindow.present();
    ChildProcess xterm({"/usr/bin/xterm"});
    ChildProcess xeyes({"/usr/bin/xeyes"});
    X11RunningApplicationSource source;

    std::vector<RunningApplication> applications;
    // Clients show their windows some time after they start, so the list is read again on each
    // pass.
    ASSERT_TRUE(runMainLoopUntil([&] {
        applications = source.runningApplications();
        return withPid(applications, xterm.pid()) && withPid(applications, xeyes.pid())
            && withPid(applications, getpid());
    })) << "xterm, xeyes or this process is not listed";

    // The wait above asserted that each pid is present, so these optionals hold values.
    const auto terminal = *withPid(applications, xterm.pid());
    EXPECT_EQ(terminal.bundleIdentifier, "XTerm");
    EXPECT_EQ(terminal.localizedName, "XTerm");
    EXPECT_FALSE(terminal.isCurrentApplication);
    const auto eyes = *withPid(applications, xeyes.pid());
    EXPECT_EQ(eyes.bundleIdentifier, "XEyes");
    EXPECT_EQ(eyes.localizedName, "XEyes");
    EXPECT_FALSE(eyes.isCurrentApplication);
    EXPECT_TRUE(withPid(applications, getpid())->isCurrentApplication);
    // Exactly one entry may be marked as the current application.
    EXPECT_EQ(std::count_if(applications.begin(), applications.end(),
                            [](const RunningApplication& application) { return application.isCurrentApplication; }),
              1);

    source.terminate(terminal);
    source.terminate(eyes);

    EXPECT_TRUE(runMainLoopUntil([&] {
        applications = source.runningApplications();
        return !withPid(applications, xterm.pid()) && !withPid(applications, xeyes.pid());
    })) << "xterm or xeyes still has a window";
    // A zero wait only checks whether the child has exited, so the main loop keeps turning between
    // checks.
    EXPECT_TRUE(runMainLoopUntil([&] { return xterm.waitForExit(std::chrono::milliseconds(0)).has_value(); }));
    EXPECT_TRUE(runMainLoopUntil([&] { return xeyes.waitForExit(std::chrono::milliseconds(0)).has_value(); }));
    // The last list read still has to hold this process.
    EXPECT_TRUE(withPid(applications, getpid()));
    EXPECT_TRUE(ownWindow.get_visible());
}
}
