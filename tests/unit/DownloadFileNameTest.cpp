/*
 * Checks how DownloadFileName builds a file name from a blob address and a media type. The name is
 * the last path component, percent-decoded and cut at an encoded question mark, with slashes,
 * backslashes and NULs turned into underscores. Dot names and missing components fall back to a
 * name stamped with the local time. Only an exact match on the whole media type gives its own
 * extension; anything else gets docx.
 */
#include "DownloadFileName.h"
#include "GLibOwnership.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
class DownloadFileNameTest : public testing::Test {
protected:
    // A fixed local time makes the fallback name predictable.
    GUniquePtr<GDateTime> now_ {g_date_time_new_local(2026, 3, 7, 9, 5, 4)};
    const std::string fallback_ = "indirilen_dosya20260307_090504";
};

TEST_F(DownloadFileNameTest, NamesTheFileAfterTheLastPathComponent)
{
    // A trailing slash and a real query are ignored, an encoded ? empties the name rather than
    // bringing the fallback, and an invalid escape like %FF decodes to U+FFFD.
    const struct {
        std::string address;
        std::string namePart;
    } cases[] = {
        {"blob:http://127.0.0.1:4123/6f1c2d3e-8a9b-4c5d-9e0f-112233445566", "6f1c2d3e-8a9b-4c5d-9e0f-112233445566"},
        {"blob:null/6f1c2d3e", "6f1c2d3e"},
        {"blob:http://h/uuid/", "uuid"},
        {"blob:http://h/uuid?x=1", "uuid"},
        {"blob:http://h/a%20b%C3%A7", "a bç"},
        {"blob:http://h/a%3Fb", "a"},
        {"blob:http://h/%3Fb", ""},
        {"blob:http://h/%FF", "\xef\xbf\xbd"},
        // Nothing in the name leads out of the folder.
        {"blob:http://h/..%2F..%2Fevil", ".._.._evil"},
        {"blob:http://h/%2Fetc%2Fpasswd", "_etc_passwd"},
        {"blob:http://h/a%5Cb", "a_b"},
        {"blob:http://h/a%00b", "a_b"},
        {"blob:http://h/%2E", fallback_},
        {"blob:http://h/%2E%2E", fallback_},
        {"blob:http://h/%2e%2e/", fallback_},
        // No component at all.
        {"blob:", fallback_},
        {"blob:/", fallback_},
        {"", fallback_},
        {"not an address", fallback_},
    };
    for (const auto& [address, namePart] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(DownloadFileName::namePart(address, now_.get()), namePart);
    }
}

TEST_F(DownloadFileNameTest, TakesTheExtensionFromTheWholeMediaType)
{
    const struct {
        std::string mimeType;
        std::string extension;
    } cases[] = {
        {"application/pdf", "pdf"},
        {"text/plain", "txt"},
        {"image/jpeg", "jpg"},
        {"image/png", "png"},
        {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
        {"application/msword", "doc"},
        {"", "docx"},
        {"application/zip", "docx"},
        {"Application/PDF", "docx"},
        {"text/plain;charset=utf-8", "docx"},
        {"application/pdf ", "docx"},
    };
    // Upper case, a parameter, trailing space, an empty type or an unknown type all miss the
    // table.
    for (const auto& [mimeType, extension] : cases) {
        SCOPED_TRACE(mimeType);
        EXPECT_EQ(DownloadFileName::extensionFor(mimeType), extension);
    }
    // make joins the name part and the extension with a dot, and uses the fallback name when there
    // is no component.
    EXPECT_EQ(DownloadFileName::make("blob:http://h/uuid", "application/pdf", now_.get()), "uuid.pdf");
    EXPECT_EQ(DownloadFileName::make("blob:", "image/png", now_.get()), fallback_ + ".png");
}

TEST_F(DownloadFileNameTest, FallbackNameUsesTheLocalTimeOnTwentyFourHours)
{
    // A time late in the evening shows that hours run on 24 hours, with zero-padded fields and no
    // separators inside the date or the time.
    const GUniquePtr<GDateTime> evening(g_date_time_new_local(2027, 12, 31, 23, 59, 58));
    EXPECT_EQ(DownloadFileName::fallbackName(evening.get()), "indirilen_dosya20271231_235958");
}
}
