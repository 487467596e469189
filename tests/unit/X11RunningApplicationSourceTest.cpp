/*
 * Removes DISPLAY and checks that the X11 source returns no applications on two calls with a
 * terminate request between them. Across all three calls it must write only one diagnostic line,
 * and that line must mention X11.
 */
#include "DiagnosticCapture.h"
#include "X11RunningApplicationSource.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace {
// A session without X11 (Wayland) has no window list to read.
TEST(X11RunningApplicationSource, WithoutADisplayItReportsNoneAndSaysSoOnce)
{
    // DISPLAY is saved before unsetting and put back before any assertion, because a failing
    // ASSERT_EQ returns early and would otherwise leave it unset.
    std::optional<std::string> display;
    if (const char* name = g_getenv("DISPLAY"))
        display = name;
    g_unsetenv("DISPLAY");
    X11RunningApplicationSource source;
    std::vector<RunningApplication> first;
    std::vector<RunningApplication> second;
    const auto lines = captureDiagnosticLines([&] {
        first = source.runningApplications();
        source.terminate(RunningApplication{1, "org.example.A", "A", false, {42}});
        second = source.runningApplications();
    });
    if (display)
        g_setenv("DISPLAY", display->c_str(), TRUE);

    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(second.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("X11"), std::string::npos) << lines[0];
}
}
