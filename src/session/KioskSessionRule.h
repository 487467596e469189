#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Whether the compositor Korvalis is connected to is the kiosk exam session:
// a cage that korvalis-session started on the seat, not one that a
// candidate started inside another session.
namespace KioskSessionRule {

// What the kernel says of the compositor; absent where it would not say
// (another user's process, a process that is gone).
struct CompositorFacts {
    std::optional<std::filesystem::path> executable;
    std::optional<std::vector<std::string>> startingEnvironment;
    std::optional<std::filesystem::path> parentExecutable;
};

struct Expectation {
    // The cage of the distribution's package.
    std::filesystem::path compositorExecutable = "/usr/bin/cage";
    // korvalis-session, installed beside the korvalis that asks: a copy
    // elsewhere, or a program that merely calls itself so, is not it.
    std::filesystem::path sessionExecutable;
    bool headlessAccepted = false;
};

// The compositor is the expected cage, its parent is korvalis-session, and
// its starting environment passes KioskEnvironmentRule. Why not, or nothing
// when it is the kiosk session.
std::optional<std::string> whyNotKiosk(const CompositorFacts& facts, const Expectation& expectation);

}
