#include "DataAddress.h"

#include <cstring>
#include <libsoup/soup.h>
#include <string_view>

namespace {
constexpr std::string_view kScheme = "data:";
constexpr std::string_view kBase64Marker = ";base64";
constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
// Characters of a media type and its parameters that a URI path carries as
// they are: nothing to unescape, no query or fragment, no authority.
constexpr const char* kPlainTypeCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.+-_/;=";

// The base64 text of an address of the plain form, else null. For such an
// address libsoup's parse and re-serialisation give back the same text, its
// unescaping changes nothing, and what remains is g_base64_decode_inplace on
// the text after the comma, which is what is done here.
char* plainBase64Text(char* address)
{
    if (!address || std::strncmp(address, kScheme.data(), kScheme.size()) != 0)
        return nullptr;
    char* const type = address + kScheme.size();
    char* const comma = std::strchr(type, ',');
    if (!comma)
        return nullptr;
    const std::string_view header(type, static_cast<std::size_t>(comma - type));
    // A type that begins with "/" could start an authority ("data://").
    if (!header.ends_with(kBase64Marker) || !g_ascii_isalnum(header[0]) || std::strspn(type, kPlainTypeCharacters) != header.size())
        return nullptr;
    // Parsing removes "." and ".." path segments. The last segment holds the
    // marker, so only those before it can be one.
    for (std::size_t start = 0, slash; (slash = header.find('/', start)) != std::string_view::npos; start = slash + 1) {
        const auto segment = header.substr(start, slash - start);
        if (segment == "." || segment == "..")
            return nullptr;
    }
    char* const text = comma + 1;
    const std::size_t length = std::strlen(text);
    // libsoup has rules of its own for empty and one-character texts.
    if (length < 2 || std::strspn(text, kBase64Alphabet) != length)
        return nullptr;
    return text;
}
}

DataAddress::DataAddress(GUniquePtr<gchar> text)
    : text_(std::move(text))
    , plainBase64_(plainBase64Text(text_.get()))
{
}

bool DataAddress::isValidURI() const
{
    if (!text_)
        return false;
    return plainBase64_ || g_uri_is_valid(text_.get(), G_URI_FLAGS_ENCODED, nullptr);
}

GUniquePtr<GBytes> DataAddress::takeBytes()
{
    if (!text_)
        return nullptr;
    if (!plainBase64_) {
        GUniquePtr<GBytes> bytes(soup_uri_decode_data_uri(text_.get(), nullptr));
        text_.reset();
        return bytes;
    }
    gsize length = 0;
    g_base64_decode_inplace(plainBase64_, &length);
    // The bytes stay where they were decoded; the whole buffer goes with them.
    gchar* buffer = text_.release();
    void* const bytes = plainBase64_;
    plainBase64_ = nullptr;
    return GUniquePtr<GBytes>(g_bytes_new_with_free_func(bytes, length, g_free, buffer));
}
