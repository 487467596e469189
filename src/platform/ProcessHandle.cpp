/*
 * Wraps a pidfd from pidfd_open, so signals and liveness checks address the process that was
 * opened. The handle owns the descriptor and closes it when destroyed; a moved-from handle holds
 * -1 and closes nothing.
 */
#include "ProcessHandle.h"

#include <csignal>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

std::optional<ProcessHandle> ProcessHandle::open(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    // Any failure of the call yields absent, never a handle with a bad descriptor.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return std::nullopt;
    return ProcessHandle(pid, fd);
}

ProcessHandle::~ProcessHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ProcessHandle::ProcessHandle(ProcessHandle&& other) noexcept
    : pid_(other.pid_)
    , fd_(std::exchange(other.fd_, -1))
{
}

ProcessHandle& ProcessHandle::operator=(ProcessHandle&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        pid_ = other.pid_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool ProcessHandle::belongsToThisUser() const
{
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    bool found = false;
    uid_t realUser = 0;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            // The Uid line lists the real, effective, saved and file-system ids; stoul reads only
            // the first, the real one.
            realUser = static_cast<uid_t>(std::stoul(line.substr(4)));
            found = true;
            break;
        }
    }
    // Read after the pidfd was opened: while it is still running, the pid is
    // the held process's.
    return found && isRunning() && realUser == getuid();
}

bool ProcessHandle::isRunning() const
{
    // A pidfd becomes readable when its process has ended.
    pollfd ended {fd_, POLLIN, 0};
    // A result of 0 means nothing is readable yet, so the process still runs. A poll error also
    // counts as not running.
    return ::poll(&ended, 1, 0) == 0;
}

bool ProcessHandle::signal(int number) const
{
    return syscall(SYS_pidfd_send_signal, fd_, number, nullptr, 0) == 0;
}
