#pragma once

#include "ProcessHandle.h"
#include "RunningApplications.h"
#include "ScopedConnection.h"

#include <list>
#include <map>
#include <vector>

// Applications that ignore the sweep's request to quit. One that is still
// listed at the next sweep after it was asked is ended: SIGTERM to its
// process, SIGKILL three seconds later if it is still alive, a line naming
// it each time. Only processes of the user this program runs as are ever
// signalled, and only those the sweep asks: its keep list stays out of it.
// Applications whose windows bypass the window manager are in no list the
// sweep goes through: they are asked here, and ended the same way.
class StubbornApplications {
public:
    static constexpr unsigned kKillDelayMilliseconds = 3000;

    explicit StubbornApplications(RunningApplicationSource& applications);
    StubbornApplications(const StubbornApplications&) = delete;
    StubbornApplications& operator=(const StubbornApplications&) = delete;

    // After a sweep, with the applications it asked to quit.
    void afterSweep(std::vector<RunningApplication> asked);

private:
    struct Asked {
        ProcessHandle process;
        std::string name;
    };
    void end(Asked asked);

    RunningApplicationSource& applications_;
    // Asked at the last sweep, by pid; held, so that a pid taken over by
    // another process in between is never mistaken for the one asked.
    std::map<int, Asked> askedBefore_;
    // Sent SIGTERM; each gets SIGKILL once its delay is over.
    struct Ending {
        Asked asked;
        ScopedConnection kill;
    };
    std::list<Ending> ending_;
};
