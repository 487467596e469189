#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The kiosk exam session: cage on the last output only, without client
// decorations, showing korvalis-session's inner part, which runs Korvalis.
// Ends when cage ends (which it does when Korvalis ends) with Korvalis's
// status.
namespace CageSession {

struct Options {
    std::filesystem::path cage = "/usr/bin/cage";
    // This program, run again inside cage.
    std::filesystem::path self;
    std::vector<std::string> environment;
    // cage 0.1.4 with "-m last" may crash while it sets up its first output,
    // before it starts its program; such a start is tried again.
    int starts = 20;
};

int run(const Options& options);

}
