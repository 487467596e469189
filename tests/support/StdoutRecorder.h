#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Everything written to stdout while it lives, readable at any moment, so a
// test can wait for a diagnostic line as for any other event. What was
// recorded is passed on to the real stdout at the end, unless told not to.
class StdoutRecorder {
public:
    explicit StdoutRecorder(bool passOnAtEnd = true);
    ~StdoutRecorder();
    StdoutRecorder(const StdoutRecorder&) = delete;
    StdoutRecorder& operator=(const StdoutRecorder&) = delete;

    std::vector<std::string> lines() const;
    std::size_t count(const std::string& prefix) const;
    bool contains(const std::string& prefix) const { return count(prefix) > 0; }

private:
    bool passOnAtEnd_;
    int file_ = -1;
    int saved_ = -1;
    std::string path_;
};
