/*
 * Points file descriptor 1 at a fresh temporary file for the recorder's lifetime and reads that
 * file back whenever lines are asked for. On destruction it restores the saved descriptor, deletes
 * the file and, if asked, replays the lines to the real stdout.
 */
#include "StdoutRecorder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

StdoutRecorder::StdoutRecorder(bool passOnAtEnd)
    : passOnAtEnd_(passOnAtEnd)
{
    // Flushing first keeps text already buffered by stdio out of the recording.
    std::fflush(stdout);
    char name[] = "/tmp/korvalis-stdout.XXXXXX";
    file_ = ::mkstemp(name);
    path_ = name;
    // The duplicate keeps the real stdout open so the destructor can put it back.
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(file_, STDOUT_FILENO);
}

StdoutRecorder::~StdoutRecorder()
{
    // Read before fd 1 is restored and the file removed; afterwards there would be nothing to
    // read.
    const auto recorded = lines();
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    ::close(file_);
    std::remove(path_.c_str());
    // Passed on, so that test failures reported meanwhile are seen.
    if (passOnAtEnd_) {
        for (const auto& line : recorded)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

std::vector<std::string> StdoutRecorder::lines() const
{
    // The flush moves stdio-buffered output into the file first; writes straight to fd 1 are there
    // already.
    std::fflush(stdout);
    std::ifstream input(path_);
    std::vector<std::string> result;
    for (std::string line; std::getline(input, line);)
        result.push_back(line);
    return result;
}

std::size_t StdoutRecorder::count(const std::string& prefix) const
{
    // Example: the lines "A x", "B", "A y" with prefix "A" give 2.
    const auto all = lines();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const std::string& line) { return line.starts_with(prefix); }));
}
