#include "ChildProcess.h"
#include "DiagnosticCapture.h"
#include "StubbornApplications.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;

// The desktop's list, as the test tells it.
class ListedApplications final : public RunningApplicationSource {
public:
    std::vector<RunningApplication> runningApplications() override { return listed; }
    void terminate(const RunningApplication&) override { }
    std::vector<RunningApplication> listed;
};

RunningApplication application(int pid, const std::string& name)
{
    RunningApplication listed;
    listed.pid = pid;
    listed.localizedName = name;
    return listed;
}

// Ended only when still there at the next sweep, and only when it runs as
// this user: a process of another user is never signalled.
TEST(StubbornApplications, EndsOnlyProcessesOfThisUserThatStayed)
{
    if (getuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    ChildProcess ours({"/bin/sleep", "60"});
    ChildProcess theirs({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "/bin/sleep", "60"});
    // Until setpriv has run, the process is still root's.
    const auto runsAsNobody = [&] {
        std::ifstream status("/proc/" + std::to_string(theirs.pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Uid:", 0) == 0)
                return std::stoul(line.substr(4)) == 65534;
        return false;
    };
    for (int attempt = 0; attempt < 100 && !runsAsNobody(); ++attempt)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(runsAsNobody());
    ListedApplications desktop;
    StubbornApplications stubborn(desktop);
    const std::vector<RunningApplication> asked = {application(ours.pid(), "Bizim"), application(theirs.pid(), "Başkası")};

    EXPECT_EQ(captureDiagnosticLines([&] { stubborn.afterSweep(asked); }), std::vector<std::string> {});
    EXPECT_FALSE(ours.waitForExit(200ms));

    EXPECT_EQ(captureDiagnosticLines([&] { stubborn.afterSweep(asked); }),
              std::vector<std::string> {"Ended an application that did not quit: Bizim (pid " + std::to_string(ours.pid()) + ")"});
    EXPECT_EQ(ours.waitForExit(5s), 128 + SIGTERM);
    EXPECT_FALSE(theirs.waitForExit(500ms));
}

// An application that went between two sweeps, and a pid that another
// process took over meanwhile, are left alone.
TEST(StubbornApplications, WhatLeftIsNotFollowed)
{
    ListedApplications desktop;
    StubbornApplications stubborn(desktop);
    auto first = std::make_unique<ChildProcess>(std::vector<std::string> {"/bin/sleep", "60"});
    const int pid = first->pid();
    stubborn.afterSweep({application(pid, "Giden")});
    first.reset();
    EXPECT_EQ(captureDiagnosticLines([&] { stubborn.afterSweep({application(pid, "Giden")}); }),
              std::vector<std::string> {});
}
}
