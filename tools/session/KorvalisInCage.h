#pragma once

#include <filesystem>

// The program cage runs: korvalis-session again, which starts Korvalis, passes
// end requests on to it, and tells the korvalis-session outside cage when it
// starts and how it ended (see KorvalisReport). Returns Korvalis's status.
namespace KorvalisInCage {
int run(int reportFd, const std::filesystem::path& korvalis);
}
