/*
 * Process helpers for the session. EndRequests blocks SIGTERM, SIGINT and SIGHUP for the whole
 * process and delivers them through a non-blocking signalfd, restoring the old mask when
 * destroyed. spawnChild starts a program with posix_spawn, resetting those signals and the mask in
 * the child and optionally placing one descriptor at 3. childEndFd and shellStatus let a caller
 * wait for a child and translate its wait status.
 */
#include "ChildProcesses.h"

#include <cerrno>
#include <cstring>
#include <sys/syscall.h>
#include <sys/signalfd.h>
#include <sys/wait.h>

EndRequests::EndRequests()
{
    sigemptyset(&handled_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&handled_, signal);
    // Blocking is required for signalfd to receive these signals instead of their default action
    // ending the process.
    sigprocmask(SIG_BLOCK, &handled_, &previous_);
    fd_.reset(signalfd(-1, &handled_, SFD_CLOEXEC | SFD_NONBLOCK));
}

EndRequests::~EndRequests()
{
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

int EndRequests::next()
{
    signalfd_siginfo info {};
    // With the descriptor non-blocking, an empty queue makes read fail and yields 0, which no
    // signal number uses.
    if (::read(fd_.get(), &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return 0;
    return static_cast<int>(info.ssi_signo);
}

UniqueFd childEndFd(pid_t child)
{
    // glibc 2.36 declares pidfd_open without C linkage for C++.
    return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
}

pid_t spawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int keepFd,
                 std::string& problem)
{
    std::vector<char*> arguments;
    for (const auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (const auto& variable : environment)
        variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    // The child starts with nothing blocked, so it does not inherit the parent's blocked signals.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto another number leaves the copy open across exec.
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);

    pid_t pid = -1;
    // posix_spawn takes arguments[0] as a path and does not search PATH.
    const int failed = posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed) {
        problem = std::strerror(failed);
        return -1;
    }
    return pid;
}

int shellStatus(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus))
        return 128 + WTERMSIG(waitStatus);
    return 1;
}
