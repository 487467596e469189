#include "Subprocess.h"

#include <gtest/gtest.h>

namespace {
TEST(Subprocess, ReadsTheWholeOutputAndTheExitStatus)
{
    const auto output = Subprocess::runAndRead("/bin/sh", {"-c", "printf 'one\\ntwo'; printf '\\377'; exit 3"});
    EXPECT_TRUE(output.launched);
    EXPECT_EQ(output.standardOutput, "one\ntwo\xff");
    EXPECT_EQ(output.exitStatus, 3);
}

TEST(Subprocess, ArgumentsAreNeverInterpretedByAShell)
{
    const auto output = Subprocess::runAndRead("/bin/echo", {"$(id)", ";", "*"});
    EXPECT_EQ(output.standardOutput, "$(id) ; *\n");
}

TEST(Subprocess, AMissingExecutableIsReportedNotThrown)
{
    const auto output = Subprocess::runAndRead("/nonexistent/tool", {"show"});
    EXPECT_FALSE(output.launched);
    EXPECT_FALSE(output.launchError.empty());
    EXPECT_TRUE(Subprocess::launchDetached("/nonexistent/tool", {}).has_value());
}
}

namespace {
// GLib forgets a child's process id once it has been reaped, which a tool
// that answers at once can be before the run looks at it.
TEST(Subprocess, AToolThatEndsAtOnceIsReadEveryTime)
{
    for (int run = 0; run < 300; ++run) {
        const auto output = Subprocess::runAndRead("/bin/true", {}, {std::chrono::seconds(10), nullptr});
        ASSERT_TRUE(output.launched) << run;
        ASSERT_EQ(output.standardOutput, "") << run;
    }
}
}
