#pragma once

#include <optional>
#include <sys/types.h>

// A process held by a pidfd: signals reach the process that was opened,
// never one that took over its pid after it ended.
class ProcessHandle {
public:
    // Absent when there is no such process or it cannot be held.
    static std::optional<ProcessHandle> open(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(ProcessHandle&& other) noexcept;
    ProcessHandle& operator=(ProcessHandle&& other) noexcept;
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    pid_t pid() const { return pid_; }
    // Whether the process runs as the user this program runs as (its real
    // user id), read while the process is held.
    bool belongsToThisUser() const;
    bool isRunning() const;
    bool signal(int number) const;

private:
    ProcessHandle(pid_t pid, int fd) : pid_(pid), fd_(fd) { }
    pid_t pid_ = 0;
    int fd_ = -1;
};
