#pragma once

#include "RepeatingTimer.h"

#include <filesystem>
#include <memory>

// The maintenance task of the run: removes the saved-state folder every
// 600 seconds, the first time 600 seconds after construction.
class PeriodicTaskManager {
public:
    static constexpr double kInterval = 600.0;

    // The interval is the run's 600 seconds but for tests.
    explicit PeriodicTaskManager(std::filesystem::path savedStateFolder, double interval = kInterval);

    void runPeriodicTask();
    double interval() const { return interval_; }

private:
    std::filesystem::path savedStateFolder_;
    std::unique_ptr<RepeatingTimer> timer_;
    double interval_;
};
