/*
 * Captures a window, or the whole screen by default, with /usr/bin/import into NAME.png in the
 * artifacts folder, creating the folder first.
 */
#include "Screenshot.h"

#include "ChildProcess.h"

#include <cstdlib>

std::filesystem::path saveScreenshot(const std::string& name, const std::optional<std::string>& window)
{
    const char* folder = std::getenv("KORVALIS_TEST_ARTIFACTS");
    const std::filesystem::path artifacts = folder && *folder ? folder : "test-artifacts";
    std::filesystem::create_directories(artifacts);
    const auto file = artifacts / (name + ".png");
    ChildProcess capture({"/usr/bin/import", "-window", window.value_or("root"), file.string()});
    // Waits up to 30 seconds; after that, the ChildProcess destructor kills the capture. The path
    // is returned in either case.
    capture.waitForExit(std::chrono::seconds(30));
    return file;
}
