/*
 * Decodes base64 four characters at a time: each group builds 24 bits, then yields three bytes, or
 * fewer when the last group is padded.
 */
#include "StrictBase64.h"

namespace {
// Every character outside the standard alphabet, "=" included, maps to -1, so padding anywhere but
// the end of the last group rejects the input.
int sextet(char character)
{
    if (character >= 'A' && character <= 'Z')
        return character - 'A';
    if (character >= 'a' && character <= 'z')
        return character - 'a' + 26;
    if (character >= '0' && character <= '9')
        return character - '0' + 52;
    if (character == '+')
        return 62;
    if (character == '/')
        return 63;
    return -1;
}
}

std::optional<std::vector<std::uint8_t>> StrictBase64::decode(std::string_view text)
{
    // An empty text passes this check and decodes to an empty vector, not to nullopt.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t group = 0; group < text.size(); group += 4) {
        const bool last = group + 4 == text.size();
        // Padding may only close the last group: "xx==" or "xxx=".
        std::size_t padding = 0;
        // E.g. "TQ==": padding 2, bits = 19<<18 | 16<<12, and bits>>16 gives 77 ("M") as the only
        // byte.
        if (last && text[group + 3] == '=')
            padding = text[group + 2] == '=' ? 2 : 1;
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i >= 4 - padding) {
                bits <<= 6;
                continue;
            }
            const int value = sextet(text[group + i]);
            if (value < 0)
                return std::nullopt;
            bits = (bits << 6) | static_cast<std::uint32_t>(value);
        }
        bytes.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<std::uint8_t>(bits));
    }
    return bytes;
}
