#pragma once

#include <optional>
#include <string>
#include <vector>

// Child processes. The executable is run directly (no shell), so nothing in
// an argument is ever interpreted.
namespace Subprocess {

struct Output {
    bool launched = false;
    std::string launchError; // why it could not start
    std::string standardOutput; // every byte until the child closed the pipe
    std::optional<int> exitStatus; // absent when it was killed by a signal
};

// Starts the executable with stdout piped and reads it to the end; blocks
// the calling thread. Safe to call from a background thread.
Output runAndRead(const std::string& executable, const std::vector<std::string>& arguments);

// Starts it without waiting; returns the error when it could not start.
std::optional<std::string> launchDetached(const std::string& executable, const std::vector<std::string>& arguments);

}
