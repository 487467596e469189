#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// What the korvalis-session inside cage tells the one outside it, one line
// each on a pipe that passes through cage:
//   "started PID"  Korvalis is about to start; PID is the inner session's,
//                  which passes end requests on to Korvalis
//   "ended STATUS" Korvalis ended with that status (128 + signal when a
//                  signal ended it)
// cage 0.1.4 reports neither: its own status is not Korvalis's, and it may
// crash before it starts its program.
class KorvalisReport {
public:
    static std::string startedLine(pid_t innerSession);
    static std::string endedLine(int status);

    // Takes bytes as they come; lines that are not of the form above are
    // ignored.
    void feed(std::string_view bytes);

    std::optional<pid_t> innerSession() const { return innerSession_; }
    std::optional<int> korvalisStatus() const { return korvalisStatus_; }

private:
    void takeLine(std::string_view line);

    std::string pending_;
    std::optional<pid_t> innerSession_;
    std::optional<int> korvalisStatus_;
};
