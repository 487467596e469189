/*
 * Checks compareVersionTexts and isUpdateRequired against tables of text pairs. Each pair is
 * tested in both argument orders, so the sign of the result must flip along with them. Equivalent
 * pairs must compare as zero both ways. The update cases also capture diagnostics and require
 * exactly one line naming both versions.
 */
#include "DiagnosticCapture.h"
#include "VersionComparison.h"

#include <gtest/gtest.h>

namespace {
TEST(VersionComparison, OrdersDigitRunsByValueAndOtherCharactersByCharacterValue)
{
    const std::vector<std::pair<const char*, const char*>> lowerThenHigher = {
        {"1.9", "1.10"},
        {"1.2", "1.2.1"},
        {"1.0", "1.0.0"}, // runs out first
        {"", "1"},
        {"v2", "v10"},
        {"1.0009", "1.10"},
        {"1.99999999999999999999", "1.100000000000000000000"}, // beyond any integer type
        {"1.0-beta", "1.0.1"}, // '-' comes before '.'
        {"1.2", "1.a"},        // a digit against a letter: character values
        {"1.0A", "1.0a"},
        {"1.0z", "1.0ş"},
    };
    // Each pair is checked as lower one way and higher the other, so a comparison that returns
    // zero or ignores argument order fails here.
    for (const auto& [lower, higher] : lowerThenHigher) {
        EXPECT_TRUE(compareVersionTexts(lower, higher) < 0) << lower << " < " << higher;
        EXPECT_TRUE(compareVersionTexts(higher, lower) > 0) << higher << " > " << lower;
    }
}

TEST(VersionComparison, EqualNumbersMakeEquivalentTexts)
{
    const std::vector<std::pair<const char*, const char*>> equivalent = {
        {"2.0", "2.0"}, {"", ""}, {"1.01", "1.1"}, {"007", "7"}, {"1.0a", "1.00a"},
    };
    for (const auto& [left, right] : equivalent) {
        EXPECT_TRUE(compareVersionTexts(left, right) == 0) << left << " ~ " << right;
        EXPECT_TRUE(compareVersionTexts(right, left) == 0) << right << " ~ " << left;
    }
}

TEST(VersionComparison, UpdateIsRequiredOnlyWhenTheOwnVersionIsLower)
{
    struct Case {
        const char* own;
        const char* required;
        bool updateRequired;
    };
    const std::vector<Case> cases = {
        {"1.9", "1.10", true},  {"1.2", "1.2.1", true}, {"2.0", "2.0", false},
        {"1.2.1", "1.2", false}, {"1.0.0", "", false},   {"", "", false},
    };
    for (const auto& c : cases) {
        bool required = false;
        // isUpdateRequired runs inside captureDiagnosticLines, so every case, empty versions
        // included, must write exactly one line in the given wording.
        const auto lines = captureDiagnosticLines([&] { required = isUpdateRequired(c.own, c.required); });
        EXPECT_EQ(required, c.updateRequired) << c.own << " / " << c.required;
        EXPECT_EQ(lines, std::vector<std::string>{std::string("Mevcut Sürüm: ") + c.own + " - Gerekli Sürüm: " + c.required});
    }
}
}
