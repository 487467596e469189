#pragma once

#include "UniqueFd.h"

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <vector>

// The requests to end (SIGTERM, SIGINT, SIGHUP) that korvalis-session waits
// for, read from a descriptor instead of handlers, so that the wait loop sees
// them in order with the other descriptors.
class EndRequests {
public:
    EndRequests();
    ~EndRequests();
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    int fd() const { return fd_.get(); }
    // The next signal that arrived (0 when none is waiting).
    int next();

private:
    sigset_t handled_ {};
    sigset_t previous_ {};
    UniqueFd fd_;
};

// A descriptor that becomes readable when the child ends (a pidfd): unlike
// SIGCHLD it cannot go to another thread.
UniqueFd childEndFd(pid_t child);

// Starts a program with the signals of a fresh process (nothing blocked,
// default actions), the environment given and, when keepFd is not -1, that
// descriptor open as descriptor 3. Returns the pid, or -1 with errno's text in
// problem.
pid_t spawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int keepFd,
                 std::string& problem);

// The status as a shell reports it: the exit code, or 128 + the signal.
int shellStatus(int waitStatus);
