#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Standard-alphabet base64 that accepts only whole, padded groups of four and
// skips nothing: a token with a line break, a stray character or missing
// padding is not a token. GLib's decoder is lenient about all three.
class StrictBase64 {
public:
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};
