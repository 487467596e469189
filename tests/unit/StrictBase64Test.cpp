/*
 * Table test of StrictBase64::decode: only complete four-character groups of the standard alphabet
 * are accepted, with '=' padding allowed only at the end of the last group; anything else,
 * including spaces, a line break, URL-safe characters or an embedded NUL, gives nullopt. Empty
 * text decodes to no bytes.
 */
#include "StrictBase64.h"

#include <gtest/gtest.h>

namespace {
TEST(StrictBase64, DecodesOnlyWholePaddedGroupsOfTheStandardAlphabet)
{
    const struct {
        std::string_view text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", std::string()},
        {"TQ==", std::string("M")},
        {"TWE=", std::string("Ma")},
        {"TWFu", std::string("Man")},
        {"TWFuTWE=", std::string("ManMa")},
        {"+/+/", std::string("\xfb\xff\xbf", 3)},
        {"AAAA", std::string("\0\0\0", 3)},
        // Padding is required and belongs at the very end only.
        {"TQ", std::nullopt},
        {"TWE", std::nullopt},
        {"TQ=", std::nullopt},
        {"TQ===", std::nullopt},
        {"T===", std::nullopt},
        {"====", std::nullopt},
        {"TQ==TWFu", std::nullopt},
        {"TW=u", std::nullopt},
        // Nothing is skipped, and the URL-safe alphabet is not this one.
        {"TW Fu", std::nullopt},
        {"TWFu\n", std::nullopt},
        {"-_-_", std::nullopt},
        {"TWF.", std::nullopt},
        {std::string_view("TW\0u", 4), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(std::string(text));
        const auto decoded = StrictBase64::decode(text);
        // Success must match before bytes are compared; ASSERT ends the test instead of reading a
        // missing result.
        ASSERT_EQ(decoded.has_value(), expected.has_value());
        if (decoded) {
            // The decoded bytes are copied into a string to compare; "TWFu" gives 'M', 'a', 'n'.
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), *expected);
        }
    }
}
}
