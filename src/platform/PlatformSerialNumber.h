#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The machine's hardware serial number: the first readable source, trimmed of
// white space, line breaks and the NUL that device-tree properties end with.
// Absent when no source can be read.
namespace PlatformSerialNumber {
// The firmware's product serial (root only on most PCs), then the device
// tree's serial number (mostly ARM boards).
std::vector<std::filesystem::path> defaultSources();
std::optional<std::string> read(const std::vector<std::filesystem::path>& sources = defaultSources());
}
