#pragma once

#include <optional>
#include <string>
#include <vector>

// What the command line asks for. Parsed before the toolkit starts, so
// --help and --version answer without a display.
struct CommandLine {
    enum class Action { Run, Help, Version, Invalid };
    Action action = Action::Run;
    std::optional<std::string> settingsPath;
    std::string problem; // for Invalid

    static CommandLine parse(const std::vector<std::string>& arguments);
    static std::string usage();
};
