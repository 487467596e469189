#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// What the kernel says of a process in /proc, never what the process says of
// itself. Each answer is absent when the process is gone or belongs to
// another user (the kernel hides exe and environ then).
namespace ProcessRecord {

// The executable the process runs (/proc/PID/exe). A file that was replaced
// or removed since ends in " (deleted)", so it never equals a path.
std::optional<std::filesystem::path> executable(pid_t pid);

// The environment the process was started with (/proc/PID/environ): what it
// set for itself later is not in it. "NAME=value" entries.
std::optional<std::vector<std::string>> startingEnvironment(pid_t pid);

// The parent process (/proc/PID/stat).
std::optional<pid_t> parent(pid_t pid);

// The parent from the text of /proc/PID/stat: "pid (comm) state ppid ...",
// where comm may hold spaces and parentheses of its own.
std::optional<pid_t> parentFromStat(std::string_view stat);

// NUL-separated entries, as /proc/PID/environ holds them.
std::vector<std::string> splitEnvironment(std::string_view environ);

}
