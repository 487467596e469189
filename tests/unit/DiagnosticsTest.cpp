#include "DiagnosticCapture.h"
#include "Diagnostics.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;

TEST(Diagnostics, EveryLineStaysOneLine)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Gelen data tipi https", "Gelen data tipi https"},
        {"", ""},
        {"Türkçe: ğüşıöç İ, emoji 😀, a\\n stays", "Türkçe: ğüşıöç İ, emoji 😀, a\\n stays"},
        {"JavaScript evaluation error: \nBrowser is not running", "JavaScript evaluation error: \\nBrowser is not running"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0after", 9), "nul\\0after"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"del\x7f", "del\\x7f"},
        {"next line\xc2\x85!", "next line\\u0085!"},
        {"csi\xc2\x9b" "31m", "csi\\u009b31m"},
        {"line\xe2\x80\xa8sep\xe2\x80\xa9par", "line\\u2028sep\\u2029par"},
        // Not a control character, and bytes that are no UTF-8 stay as they are.
        {"\xc2\xa0nbsp \xe2\x80\xa6 \xff\xc2", "\xc2\xa0nbsp \xe2\x80\xa6 \xff\xc2"},
    };
    // captureDiagnosticLines must see exactly one line per write, so a newline left unescaped
    // would show up as two lines.
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(escapedDiagnosticLine(text), written);
        EXPECT_EQ(captureDiagnosticLines([&] { writeDiagnosticLine(text); }), Lines{written});
    }
}
}
