#pragma once

#include <cstdint>
#include <filesystem>

// The restore counter: a property list holding one integer, restoreCount,
// that every read advances by one. It only feeds diagnostic lines.
namespace RestoreCounter {
// restorecount.plist inside the saved-state folder.
std::filesystem::path fileIn(const std::filesystem::path& savedStateFolder);

void readRestoreCount(const std::filesystem::path& file);
void createDefaultRestoreCount(const std::filesystem::path& file);
void updateRestoreCount(std::int64_t currentValue, const std::filesystem::path& file);
void saveRestoreCount(std::int64_t value, const std::filesystem::path& file);
}
