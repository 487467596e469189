/*
 * Walks two version texts side by side, comparing each pair of digit runs by numeric value and any
 * other pair of characters by byte, and returns at the first difference. For example "1.10"
 * against "1.9": runs 1 and 1 tie, the dots tie, then 10 beats 9 by length.
 */
#include "VersionComparison.h"

#include "Diagnostics.h"

namespace {
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares two runs of digits by value without converting them, so a run of
// any length compares correctly.
std::weak_ordering compareNumbers(std::string_view left, std::string_view right)
{
    // Leading zeros are dropped so "007" equals "7"; an all-zero run becomes empty and equals any
    // other zero run.
    const auto significant = [](std::string_view digits) {
        const auto first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    left = significant(left);
    right = significant(right);
    // After trimming, the longer run is the larger number: "100" over "99".
    if (left.size() != right.size())
        return left.size() <=> right.size();
    return left.compare(right) <=> 0;
}

std::string_view digitRun(std::string_view text, std::size_t from)
{
    auto end = from;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return text.substr(from, end - from);
}
}

std::weak_ordering compareVersionTexts(std::string_view left, std::string_view right)
{
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        // A digit run is taken only when both sides hold a digit here; "1a" against "12" compares
        // 'a' with '2' by byte, so "1a" is higher.
        if (isDigit(left[l]) && isDigit(right[r])) {
            const auto leftRun = digitRun(left, l);
            const auto rightRun = digitRun(right, r);
            if (const auto order = compareNumbers(leftRun, rightRun); order != 0)
                return order;
            // Each cursor moves by its own run's length, which can differ: "01" and "1" step 2 and
            // 1.
            l += leftRun.size();
            r += rightRun.size();
            continue;
        }
        // Unsigned bytes of UTF-8 order the same way as the characters' code points.
        const auto leftByte = static_cast<unsigned char>(left[l]);
        const auto rightByte = static_cast<unsigned char>(right[r]);
        if (leftByte != rightByte)
            return leftByte <=> rightByte;
        ++l;
        ++r;
    }
    // What is left decides: "1.0" against "1.0.1" leaves 0 and 2, so the shorter is lower.
    return (left.size() - l) <=> (right.size() - r);
}

bool isUpdateRequired(const std::string& ownVersion, const std::string& requiredVersion)
{
    writeDiagnosticLine("Mevcut Sürüm: " + ownVersion + " - Gerekli Sürüm: " + requiredVersion);
    return compareVersionTexts(ownVersion, requiredVersion) < 0;
}
