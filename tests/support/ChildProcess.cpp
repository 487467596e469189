/*
 * Starts a program with posix_spawn, its stdout and stderr sent into two close-on-exec pipes, and
 * gives each read end to its own reader thread. The readers split the bytes into lines inside a
 * shared Output block and notify its condition variable on every chunk and when their pipe closes.
 * Queries such as waitForLine and outputText lock that block's mutex and read what the threads
 * gathered. waitForExit reaps the child with waitpid, caches the status, and then waits for both
 * pipes to close so that late output is in. The destructor kills a child that is still running,
 * and helpers below poll /proc for a pid's end and start the exam service on the port it reports.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// The parent's environment, which mergedEnvironment copies before laying the extras over it.
extern char** environ;

namespace {
// Builds NAME=VALUE strings from the parent's environment with extra laid over it: a name in extra
// replaces the inherited value. The result comes out sorted by name because it passes through a
// std::map.
std::vector<std::string> mergedEnvironment(const ChildProcess::Environment& extra)
{
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        // An inherited entry without '=' is dropped rather than passed on.
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : extra)
        merged[name] = value;
    std::vector<std::string> flat;
    for (const auto& [name, value] : merged)
        flat.push_back(name + "=" + value);
    return flat;
}

// The pointers point into the strings' own buffers, so texts must outlive the result and must not
// be changed while it is used; the trailing nullptr ends the array as posix_spawn expects.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// Whole lines first, then what came after the last newline.
std::string joinedOutput(const std::vector<std::string>& lines, const std::string& unfinished)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all + unfinished;
}
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& extraEnvironment)
{
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends out of the child; only the two dup2 actions place the write
    // ends on fds 1 and 2, and dup2 leaves those copies open across exec.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // Copied because pointers() needs writable strings.
    auto arguments = argv;
    auto environment = mergedEnvironment(extraEnvironment);
    auto argumentPointers = pointers(arguments);
    auto environmentPointers = pointers(environment);
    // posix_spawn does no PATH search, so argv[0] must be a usable path. It returns an error
    // number instead of setting errno, hence strerror(failed).
    const int failed = posix_spawn(&pid_, argumentPointers[0], &actions, nullptr, argumentPointers.data(),
                                   environmentPointers.data());
    // The parent closes its write ends next, so a reader's read returns 0 only once every process
    // holding a write end has closed it.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (failed) {
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    }
    // Each thread takes its own copy of the shared_ptr, which keeps Output alive after this object
    // is gone.
    stdoutReader_ = std::thread(readInto, out[0], output_, false);
    stderrReader_ = std::thread(readInto, err[0], output_, true);
}

ChildProcess::~ChildProcess()
{
    // A zero timeout only checks. A child still running gets SIGKILL and is then reaped within up
    // to 10 seconds.
    if (!waitForExit(std::chrono::milliseconds(0))) {
        ::kill(pid_, SIGKILL);
        waitForExit(std::chrono::seconds(10));
    }
    // Children of the child (web engine processes) may still hold the pipes.
    if (stdoutReader_.joinable())
        stdoutReader_.detach();
    if (stderrReader_.joinable())
        stderrReader_.detach();
}

// Reads until end of file or error. Each chunk goes into raw, and every complete line is moved out
// of it without its newline. Example: raw "ab" plus the chunk "c\nde" gives the line "abc" and
// leaves "de" in raw. On exit it decrements pipesOpen.
void ChildProcess::readInto(int fd, std::shared_ptr<Output> output, bool standardError)
{
    auto& lines = standardError ? output->stderrLines : output->stdoutLines;
    auto& raw = standardError ? output->stderrRaw : output->stdoutRaw;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A failed read, EINTR included, ends the loop just as end of file does.
        if (count <= 0)
            break;
        std::lock_guard lock(output->mutex);
        raw.append(buffer, static_cast<std::size_t>(count));
        std::size_t newline;
        while ((newline = raw.find('\n')) != std::string::npos) {
            lines.push_back(raw.substr(0, newline));
            raw.erase(0, newline + 1);
        }
        output->changed.notify_all();
    }
    ::close(fd);
    // pipesOpen goes 2 → 1 → 0 as the readers finish; waitForExit waits for the 0.
    std::lock_guard lock(output->mutex);
    --output->pipesOpen;
    output->changed.notify_all();
}

// The predicate is checked before the first wait and after each notification. It scans all lines
// from the start, so it returns the earliest match, even a line read before the call. An empty
// text matches any line, and nullopt means the timeout ran out.
std::optional<std::string> ChildProcess::waitForLine(const std::string& text, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(output_->mutex);
    std::optional<std::string> found;
    output_->changed.wait_for(lock, timeout, [&] {
        for (const auto& line : output_->stdoutLines)
            if (line.find(text) != std::string::npos) {
                found = line;
                return true;
            }
        return false;
    });
    return found;
}

std::vector<std::string> ChildProcess::outputLines()
{
    std::lock_guard lock(output_->mutex);
    // Copied while holding the lock, because the readers keep appending.
    return output_->stdoutLines;
}

std::string ChildProcess::outputText()
{
    std::lock_guard lock(output_->mutex);
    // Includes the unfinished tail in stdoutRaw.
    return joinedOutput(output_->stdoutLines, output_->stdoutRaw);
}

std::string ChildProcess::errorOutput()
{
    std::lock_guard lock(output_->mutex);
    return joinedOutput(output_->stderrLines, output_->stderrRaw);
}

void ChildProcess::signal(int number)
{
    ::kill(pid_, number);
}

// Polls waitpid with WNOHANG every 20 ms until the deadline. The status is cached because a reaped
// pid cannot be waited on again.
std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    if (exitStatus_)
        return exitStatus_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            // Example: a normal exit(3) gives 3, and a death by SIGKILL (9) gives 137.
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::unique_lock lock(output_->mutex);
            // Waits at most 10 seconds for both readers to hit end of file. The status is returned
            // even if they have not.
            output_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return output_->pipesOpen == 0; });
            return exitStatus_;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Counts the process as ended when /proc/PID/stat is missing or unreadable, or when its state is
// Z. The state follows the ") " that ends the command name. Example: "1234 (sleep) Z ..." contains
// ") Z ".
bool processEndsWithin(int pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto stat = std::filesystem::path("/proc") / std::to_string(pid) / "stat";
    for (;;) {
        std::ifstream file(stat);
        std::string fields;
        if (!file || !std::getline(file, fields) || fields.find(") Z ") != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool processInFileEndsWithin(const std::filesystem::path& pidFile, std::chrono::milliseconds timeout)
{
    std::ifstream file(pidFile);
    int pid = 0;
    // A missing file, or one that does not start with a number, counts as ended.
    if (!(file >> pid))
        return true;
    return processEndsWithin(pid, timeout);
}

std::string korvalisBinary()
{
    return KORVALIS_BINARY;
}

std::string examServiceBinary()
{
    return EXAM_SERVICE_BINARY;
}

std::string stubbornClientBinary()
{
    return STUBBORN_CLIENT_BINARY;
}

std::string korvalisProfilesBinary()
{
    return KORVALIS_PROFILES_BINARY;
}

ExamServiceProcess::ExamServiceProcess(const std::vector<std::string>& extraArguments)
    : process_([&] {
        // The caller's arguments come after the fixed ones.
        std::vector<std::string> argv = {examServiceBinary(), "--port", "0"};
        argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
        return argv;
    }())
{
    // Blocks for up to waitForLine's default 20 seconds. Without the line, the service's stderr
    // goes into the exception.
    const auto line = process_.waitForLine("listening on http://127.0.0.1:");
    if (!line)
        throw std::runtime_error("the exam service did not start: " + process_.errorOutput());
    port_ = std::stoi(line->substr(line->rfind(':') + 1));
}
