#pragma once

#include <chrono>
#include <gio/gio.h>
#include <optional>
#include <string>
#include <vector>

// Child processes. The executable is run directly (no shell), so nothing in
// an argument is ever interpreted.
namespace Subprocess {

struct Output {
    bool launched = false;
    std::string launchError; // why it could not start, or why it was stopped
    std::string standardOutput; // every byte until the child closed the pipe
    std::optional<int> exitStatus; // absent when it was killed by a signal
    bool timedOut = false;  // stopped at the time limit
    bool cancelled = false; // stopped because the caller cancelled
};

struct RunOptions {
    // Past it the child and every process it started are killed.
    std::optional<std::chrono::milliseconds> timeLimit;
    // Cancelling it (from any thread) kills them too.
    GCancellable* cancellable = nullptr;
};

// Starts the executable with stdout piped and stdin and stderr the caller's
// own, reads stdout to the end and waits for the child; blocks the calling
// thread. Safe to call from a background thread. A run that is stopped
// (time limit, cancellation) leaves no process of its own behind.
Output runAndRead(const std::string& executable, const std::vector<std::string>& arguments,
                  const RunOptions& options = {});

// Starts it without waiting; returns the error when it could not start.
std::optional<std::string> launchDetached(const std::string& executable, const std::vector<std::string>& arguments);

}
