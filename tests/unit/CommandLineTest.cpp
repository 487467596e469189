/*
 * Runs CommandLine::parse over a table of argument lists and checks the chosen action. It also
 * checks the settings path when the action is Run, and that every Invalid result carries a problem
 * text.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    std::vector<std::string> arguments;
    CommandLine::Action action;
    std::optional<std::string> settingsPath;
};

TEST(CommandLine, Parses)
{
    using Action = CommandLine::Action;
    // --help wins over an earlier valid --settings pair, and both the spaced and the = form of
    // --settings are read; --settings with no value and any unknown flag give Invalid.
    const std::vector<Case> cases = {
        {{}, Action::Run, std::nullopt},
        {{"--settings", "/etc/k.ini"}, Action::Run, "/etc/k.ini"},
        {{"--settings=/tmp/a b.ini"}, Action::Run, "/tmp/a b.ini"},
        {{"--settings"}, Action::Invalid, std::nullopt},
        {{"--version"}, Action::Version, std::nullopt},
        {{"--settings", "x.ini", "--help"}, Action::Help, std::nullopt},
        {{"--fullscreen"}, Action::Invalid, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = CommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << testing::PrintToString(c.arguments);
        if (c.action == Action::Run) {
            EXPECT_EQ(parsed.settingsPath, c.settingsPath) << testing::PrintToString(c.arguments);
        }
        if (c.action == Action::Invalid) {
            EXPECT_FALSE(parsed.problem.empty());
        }
    }
}
}
