#pragma once

#include <optional>
#include <string>

// How a personal value appears in a diagnostic line: its length and its last
// two characters, never the whole of it, e.g. "<11 karakter, son iki: 01>".
// Values of two characters or fewer show their length only. An absent value
// is "nil", as the log has always called it.
class MaskedText {
public:
    static std::string of(const std::optional<std::string>& text);
};
