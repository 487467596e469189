#pragma once

#include <string>
#include <string_view>
#include <vector>

// Environment variables that open an inspector, debug the toolkit or load
// code into a program and the engine processes it starts. Whoever starts the
// program can set them, so the program never runs with them.
namespace UnsafeEnvironment {

bool isUnsafe(std::string_view name);

struct Split {
    std::vector<std::string> kept;    // "NAME=value" entries, in their order
    std::vector<std::string> removed; // names of the unsafe ones, in their order
};
// Sorts "NAME=value" entries (an environ-style, null-terminated array).
Split split(const char* const* environment);

}
