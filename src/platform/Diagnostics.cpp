#include "Diagnostics.h"

#include <cstdio>
#include <mutex>

namespace {
// Writes the low digits*4 bits of value as lowercase hex, most significant nibble first; 0x1b with
// 2 digits gives "1b".
void appendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    static const char* const hex = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xf];
}

// C1 controls (U+0080–U+009F) and the Unicode line and paragraph
// separators, as UTF-8: two and three bytes that some readers take for a
// line break or a terminal command.
unsigned unicodeBreakAt(std::string_view text, std::size_t i, std::size_t& length)
{
    // Returns the code point and sets length when a sequence matches, else 0; each index is
    // bounds-checked first, so a truncated sequence at the end is left as plain bytes.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    if (byte(i) == 0xc2 && i + 1 < text.size() && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9f) {
        length = 2;
        return byte(i + 1);
    }
    if (byte(i) == 0xe2 && i + 2 < text.size() && byte(i + 1) == 0x80 && (byte(i + 2) == 0xa8 || byte(i + 2) == 0xa9)) {
        length = 3;
        // The third byte carries the low bits: e2 80 a8 gives 0x2000 | 0x28 = 0x2028.
        return 0x2000 | (byte(i + 2) - 0x80);
    }
    return 0;
}
}

std::string escapedDiagnosticLine(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        switch (c) {
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\0':
            out += "\\0";
            continue;
        default:
            break;
        }
        // Bytes 0x00–0x1f not handled above, plus DEL, become for example "\x1b" for ESC.
        if (c < 0x20 || c == 0x7f) {
            appendHex(out, "\\x", c, 2);
            continue;
        }
        std::size_t length = 0;
        if (const auto codePoint = unicodeBreakAt(line, i, length)) {
            appendHex(out, "\\u", codePoint, 4);
            // Skips the rest of the matched sequence; the loop's own ++i moves past its first
            // byte. A lone byte 0x80–0x9f without a leading 0xc2 is copied unchanged.
            i += length - 1;
            continue;
        }
        out += line[i];
    }
    return out;
}

void writeDiagnosticLine(std::string_view line)
{
    const auto escaped = escapedDiagnosticLine(line);
    // Background work (the version reply, the profile check) writes lines too.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(escaped.data(), 1, escaped.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
