/*
 * Runs cage as a child with this program inside it, and reads a report of the inner run back
 * through a pipe. runCage waits with poll on three things: the signalfd of end requests, a pidfd
 * that becomes readable when cage exits, and the report pipe. End signals are forwarded to the
 * inner session once it has been reported, otherwise to cage. run repeats runCage only when cage
 * died from a signal before reporting an inner session and nobody asked to end.
 */
#include "CageSession.h"

#include "ChildProcesses.h"
#include "KorvalisReport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/wait.h>

namespace CageSession {
namespace {
// The report pipe's number inside cage and its program.
constexpr const char* kReportFdArgument = "3";

// endRequested records that a signal was forwarded, so a death by that signal is not mistaken for
// a startup crash.
struct CageRun {
    bool started = false;
    int cageWaitStatus = 0;
    KorvalisReport report;
    bool endRequested = false;
};

void readReport(int fd, KorvalisReport& report)
{
    char buffer[256];
    // The read end is non-blocking, so the loop drains what is buffered and stops on EAGAIN or end
    // of file.
    for (ssize_t count; (count = ::read(fd, buffer, sizeof buffer)) > 0;)
        report.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
}

// Runs cage once, to its end.
CageRun runCage(const Options& options, EndRequests& signals)
{
    CageRun run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::cerr << "korvalis-session: no pipe: " << std::strerror(errno) << std::endl;
        return run;
    }
    UniqueFd reading(ends[0]);
    // Away from 3, which it becomes in cage: dup2 onto itself would leave it
    // closed on exec.
    UniqueFd writing(fcntl(ends[1], F_DUPFD_CLOEXEC, 10));
    ::close(ends[1]);
    // cage's program may keep it blocking; only this end reads without waiting.
    fcntl(writing.get(), F_SETFL, fcntl(writing.get(), F_GETFL) & ~O_NONBLOCK);

    std::string problem;
    const pid_t cage = spawnChild({options.cage.string(), "-d", "-m", "last", "--", options.self.string(), "--in-cage",
                                   kReportFdArgument},
                                  options.environment, writing.get(), problem);
    // The parent's copy is closed so the pipe hangs up once the child side's copies close.
    writing.reset();
    if (cage < 0) {
        std::cerr << "korvalis-session: cannot start " << options.cage.string() << ": " << problem << std::endl;
        return run;
    }
    run.started = true;

    const auto ended = childEndFd(cage);
    while (ended) {
        pollfd waiting[3] = {{signals.fd(), POLLIN, 0}, {ended.get(), POLLIN, 0}, {reading.get(), POLLIN, 0}};
        // After the pipe is dropped, only the first two entries are polled.
        const nfds_t count = reading ? 3 : 2;
        if (::poll(waiting, count, -1) < 0 && errno != EINTR)
            break;
        if (reading && (waiting[2].revents & (POLLIN | POLLHUP))) {
            readReport(reading.get(), run.report);
            // Hung up once every holder closed it; cage's end tells the rest.
            if (!(waiting[2].revents & POLLIN))
                reading.reset();
        }
        for (int signal; (signal = signals.next()) != 0;) {
            // Korvalis ends itself properly, and cage follows it.
            run.endRequested = true;
            ::kill(run.report.innerSession().value_or(cage), signal);
        }
        // The pidfd turns readable when cage exits; waitpid then reaps it without blocking, and
        // the pipe is drained one last time.
        if ((waiting[1].revents & POLLIN) && ::waitpid(cage, &run.cageWaitStatus, 0) == cage) {
            if (reading)
                readReport(reading.get(), run.report);
            return run;
        }
    }
    ::kill(cage, SIGKILL);
    ::waitpid(cage, &run.cageWaitStatus, 0);
    return run;
}
}

int run(const Options& options)
{
    EndRequests signals;
    for (int start = 1; start <= options.starts; ++start) {
        const auto cage = runCage(options, signals);
        if (!cage.started)
            return 1;
        // A reported exit status of the inner program is the session's result, whatever cage's own
        // status was.
        if (const auto status = cage.report.korvalisStatus())
            return *status;
        if (cage.report.innerSession()) {
            std::cerr << "korvalis-session: cage ended (status " << shellStatus(cage.cageWaitStatus)
                      << ") before Korvalis did" << std::endl;
            return 1;
        }
        // Only a signal death nobody asked for counts as a retryable startup crash; a normal exit
        // or a forwarded end is final.
        if (!WIFSIGNALED(cage.cageWaitStatus) || cage.endRequested) {
            std::cerr << "korvalis-session: cage ended (status " << shellStatus(cage.cageWaitStatus)
                      << ") before it started Korvalis" << std::endl;
            return 1;
        }
        std::cerr << "korvalis-session: cage ended by signal " << WTERMSIG(cage.cageWaitStatus)
                  << " before it started Korvalis; starting it again" << std::endl;
    }
    std::cerr << "korvalis-session: cage did not start Korvalis in " << options.starts << " tries" << std::endl;
    return 1;
}

}
