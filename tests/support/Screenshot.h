#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Saves a PNG of one X11 window (its id) or of the whole screen as NAME.png
// in the tests' artifacts folder ($KORVALIS_TEST_ARTIFACTS, else
// test-artifacts/ in the working folder), for a person to look at; returns
// its path.
std::filesystem::path saveScreenshot(const std::string& name, const std::optional<std::string>& window = std::nullopt);
