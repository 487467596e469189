#pragma once

#include <compare>
#include <string>
#include <string_view>

// Orders version texts as people read them: runs of decimal digits by their
// numeric value, every other character by its character value, and a text
// that runs out first is the lower one. "1.01" and "1.1" are equivalent.
std::weak_ordering compareVersionTexts(std::string_view left, std::string_view right);

// Whether ownVersion is lower than requiredVersion; writes the line that puts
// the two side by side.
bool isUpdateRequired(const std::string& ownVersion, const std::string& requiredVersion);
