#include "MainLoopWait.h"
#include "PeriodicTaskManager.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The maintenance task runs one period after it was made, not at once, and
// then once every period.
TEST(PeriodicTaskManager, TheFirstRunComesOnePeriodAfterStartUp)
{
    TempFolder temp;
    const auto folder = temp / "com.marlowen.korvalis.savedState";
    const auto refill = [&] { writeFile(folder / "window.state", "state"); };
    refill();

    PeriodicTaskManager manager(folder, 0.5);
    EXPECT_EQ(manager.interval(), 0.5);
    ASSERT_TRUE(drainMainLoop());
    runMainLoopFor(300ms);
    EXPECT_TRUE(fs::exists(folder / "window.state")) << "ran at start-up";

    ASSERT_TRUE(runMainLoopUntil([&] { return !fs::exists(folder); }, 5s));
    refill();
    ASSERT_TRUE(runMainLoopUntil([&] { return !fs::exists(folder); }, 5s)) << "ran only once";
}
}
