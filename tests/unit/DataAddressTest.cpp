/*
 * Checks DataAddress against libsoup and GLib on the same text. Its validity must match
 * g_uri_is_valid with encoded flags, and its decoded bytes must match soup_uri_decode_data_uri,
 * including cases where both fail. Fixed cases cover headers, base64 padding, escapes and
 * addresses that are not data addresses. Seeded random documents up to a few megabytes cover large
 * inputs. After one takeBytes the object is spent.
 */
#include "DataAddress.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <optional>
#include <random>
#include <string>

namespace {
// Turns a GBytes into a std::string so results compare with EXPECT_EQ, and maps null to nullopt so
// a failed decode differs from an empty one; g_bytes_get_data may give null for empty data, hence
// the empty literal with size 0.
std::optional<std::string> textOf(GBytes* bytes)
{
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    return std::string(data ? data : "", size);
}

// What libsoup and GLib make of the address, against what DataAddress makes
// of it: the same answers, whichever way it takes.
void expectSameAsLibraries(const std::string& address)
{
    // Long addresses are cut to 200 characters in the trace, so a failure in the multi-megabyte
    // case stays readable.
    SCOPED_TRACE(address.size() > 200 ? address.substr(0, 200) + "…" : address);
    const bool valid = g_uri_is_valid(address.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    const GUniquePtr<GBytes> expected(soup_uri_decode_data_uri(address.c_str(), nullptr));

    // DataAddress takes ownership of its own copy of the text.
    DataAddress dataAddress(GUniquePtr<gchar>(g_strdup(address.c_str())));
    EXPECT_EQ(dataAddress.isValidURI(), valid);
    const GUniquePtr<GBytes> bytes = dataAddress.takeBytes();
    EXPECT_EQ(textOf(bytes.get()), textOf(expected.get()));
    // The address is used up.
    EXPECT_FALSE(dataAddress.isValidURI());
    EXPECT_EQ(dataAddress.takeBytes(), nullptr);
}

TEST(DataAddressTest, DecodesAsLibsoupDoes)
{
    const char* const addresses[] = {
        // The form FileReader writes, in all its usual types.
        "data:application/pdf;base64,JVBERi0xLjQK",
        "data:text/plain;base64,eA==",
        "data:text/plain;base64,eHk=",
        "data:application/octet-stream;base64,AAECAwQFBgc=",
        "data:text/plain;charset=utf-8;base64,w6fFn8SfIMSxxLA=",
        "data:application/vnd.openxmlformats-officedocument.wordprocessingml.document;base64,UEsDBA==",
        "data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=",
        "data:a_b/c-d.e;base64,/+/+",
        // Base64 text libsoup's decoder takes as it comes.
        "data:text/plain;base64,eA",
        "data:text/plain;base64,eA=",
        "data:text/plain;base64,e===",
        "data:text/plain;base64,eA==eA==",
        "data:text/plain;base64,====",
        "data:text/plain;base64,QR==",
        "data:text/plain;base64,a/b/c/d",
        // Too short for base64, or empty.
        "data:text/plain;base64,",
        "data:text/plain;base64,e",
        "data:text/plain;base64,=",
        // Escapes, spaces and other characters libsoup unescapes or refuses.
        "data:text/plain;base64,eA%3D%3D",
        "data:text/plain;base64,e A==",
        "data:text/plain;base64,eA==\n",
        "data:text/plain;base64,eA==%",
        "data:text/plain;base64,eA==%zz",
        "data:text/plain;base64,eA==#fragment",
        "data:text/plain;base64,eA==?query",
        "data:text/plain;base64,eA==-_",
        "data:text%2Fplain;base64,eA==",
        "data:text plain;base64,eA==",
        // Headers that are not plain: case, dot segments, authorities, no type.
        "data:text/plain;BASE64,eA==",
        "data:text/plain;Base64,eA==",
        "data:./x;base64,eA==",
        "data:a/./b;base64,eA==",
        "data:a/../b;base64,eA==",
        "data:../a;base64,eA==",
        "data:a/..;base64,eA==",
        "data:a//b;base64,eA==",
        "data:/a;base64,eA==",
        "data://host/a;base64,eA==",
        "data:;base64,eA==",
        "data:;base64,",
        "data:base64,eA==",
        "data:text/plain,x%20y",
        "data:text/plain;charset=utf-8,%C3%A7%20x",
        "data:,",
        "data:",
        "data:text/plain;base64",
        // Not data addresses at all.
        "DATA:text/plain;base64,eA==",
        "Data:text/plain;base64,eA==",
        "http://127.0.0.1/x",
        "not an address",
        "",
    };
    for (const char* address : addresses)
        expectSameAsLibraries(address);
}

TEST(DataAddressTest, LargeAndRandomDocumentsDecodeAsLibsoupDecodesThem)
{
    // The fixed seed 7 gives the same random bytes on every run.
    std::mt19937 random(7);
    // Sizes 2 to 5 step across one base64 block of 3 bytes, and with 100, 1000, 65537 and 3 MiB +
    // 1 the sizes leave remainders 0, 1 and 2 mod 3, so the encoded text ends with no, one and two
    // padding signs.
    for (const std::size_t size : {2u, 3u, 4u, 5u, 100u, 1000u, 65537u, 3u * 1024 * 1024 + 1}) {
        std::string document(size, '\0');
        for (auto& byte : document)
            byte = static_cast<char>(random());
        const GUniquePtr<gchar> text(g_base64_encode(reinterpret_cast<const guchar*>(document.data()), document.size()));
        const std::string address = std::string("data:application/pdf;base64,") + text.get();
        expectSameAsLibraries(address);

        DataAddress dataAddress(GUniquePtr<gchar>(g_strdup(address.c_str())));
        const GUniquePtr<GBytes> bytes = dataAddress.takeBytes();
        // Besides agreeing with libsoup, the decoded bytes must equal the bytes that were encoded.
        EXPECT_EQ(textOf(bytes.get()), document);
    }
}

TEST(DataAddressTest, NoTextIsNeitherValidNorDecoded)
{
    // A null text takes no libsoup comparison: it is neither valid nor decodable.
    DataAddress empty(nullptr);
    EXPECT_FALSE(empty.isValidURI());
    EXPECT_EQ(empty.takeBytes(), nullptr);
}
}
