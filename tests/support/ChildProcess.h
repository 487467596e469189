#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started for a test, with its stdout and stderr collected line by
// line. The process is killed when the object goes away.
class ChildProcess {
public:
    using Environment = std::map<std::string, std::string>;

    ChildProcess(const std::vector<std::string>& argv, const Environment& extraEnvironment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    // The first stdout line containing text, waiting up to timeout for it.
    std::optional<std::string> waitForLine(const std::string& text,
                                           std::chrono::milliseconds timeout = std::chrono::seconds(20));
    std::vector<std::string> outputLines();
    // Everything on stdout so far, a last line without its line break too.
    std::string outputText();
    std::string errorOutput();
    void signal(int number);
    // The exit status once the process has ended by itself within timeout;
    // 128 + the signal number when a signal ended it. Once it has ended, what
    // it wrote has been read too (up to the end of its pipes, or for a while
    // when children of its own keep them open), so that a line missing
    // after the exit is missing for good.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    // What the reader threads collect. They hold it too: a child's own
    // children (web engine processes) may keep the pipes open and write to
    // them after this object is gone.
    struct Output {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::string> stdoutLines;
        std::vector<std::string> stderrLines;
        std::string stdoutRaw;
        std::string stderrRaw;
        int pipesOpen = 2;
    };
    static void readInto(int fd, std::shared_ptr<Output> output, bool standardError);

    int pid_ = -1;
    std::optional<int> exitStatus_;
    std::shared_ptr<Output> output_ = std::make_shared<Output>();
    std::thread stdoutReader_;
    std::thread stderrReader_;
};

// Whether the process ends (or has ended: a zombie counts) within the time.
// A killed process dies a moment after the signal was sent.
bool processEndsWithin(int pid, std::chrono::milliseconds timeout);
// The same for a pid a script wrote into a file (an absent file: nothing ran).
bool processInFileEndsWithin(const std::filesystem::path& pidFile, std::chrono::milliseconds timeout);

// Where the build put the programs under test.
std::string korvalisBinary();
std::string examServiceBinary();
std::string korvalisProfilesBinary();
std::string stubbornClientBinary();

// The loopback exam service on a free port, for as long as the object lives.
class ExamServiceProcess {
public:
    explicit ExamServiceProcess(const std::vector<std::string>& extraArguments = {});
    int port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    ChildProcess& process() { return process_; }

private:
    ChildProcess process_;
    int port_ = 0;
};
