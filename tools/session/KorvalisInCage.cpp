#include "KorvalisInCage.h"

#include "ChildProcesses.h"
#include "KorvalisReport.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <sys/wait.h>

extern char** environ;

namespace KorvalisInCage {
namespace {
void report(int fd, const std::string& line)
{
    // A pipe write of a few bytes is whole or fails; the outer session
    // treats a missing line as a failure of its own.
    while (::write(fd, line.data(), line.size()) < 0 && errno == EINTR) {
    }
}
}

int run(int reportFd, const std::filesystem::path& korvalis)
{
    // Korvalis and everything it starts never hold the report pipe.
    fcntl(reportFd, F_SETFD, FD_CLOEXEC);
    EndRequests signals;

    std::vector<std::string> environment;
    for (auto entry = environ; entry && *entry; ++entry)
        environment.emplace_back(*entry);
    report(reportFd, KorvalisReport::startedLine(getpid()));
    std::string problem;
    const pid_t child = spawnChild({korvalis.string()}, environment, -1, problem);
    if (child < 0) {
        std::cerr << "korvalis-session: cannot start " << korvalis.string() << ": " << problem << std::endl;
        report(reportFd, KorvalisReport::endedLine(127));
        return 127;
    }

    const auto ended = childEndFd(child);
    while (ended) {
        pollfd waiting[2] = {{signals.fd(), POLLIN, 0}, {ended.get(), POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0 && errno != EINTR)
            break;
        for (int signal; (signal = signals.next()) != 0;)
            ::kill(child, signal);
        int waitStatus = 0;
        if ((waiting[1].revents & POLLIN) && ::waitpid(child, &waitStatus, 0) == child) {
            const int status = shellStatus(waitStatus);
            report(reportFd, KorvalisReport::endedLine(status));
            return status;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return 1;
}

}
