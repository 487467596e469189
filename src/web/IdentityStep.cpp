#include "IdentityStep.h"

#include "AESCrypto.h"
#include "Diagnostics.h"
#include "GLibOwnership.h"
#include "MaskedText.h"
#include "StrictBase64.h"

#include <glib.h>
#include <optional>
#include <string>

namespace {
struct QueryItem {
    std::string name;
    std::optional<std::string> value; // absent for an item without "="
};

std::optional<std::string> percentDecoded(std::string_view text)
{
    // Percent escapes only: a '+' is a plus sign here, not a space.
    GUniqueOutPtr<GError> error;
    const GUniquePtr<GBytes> bytes(g_uri_unescape_bytes(text.data(), static_cast<gssize>(text.size()), nullptr, error.outPtr()));
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data ? data : "", size);
}

// The query items in address order. GLib's parameter parsers keep either the
// last of two equal names or stop at an item without "="; the first "hash"
// must win whatever stands around it, so the items are split here and only
// the decoding is GLib's.
std::optional<std::vector<QueryItem>> queryItems(std::string_view address)
{
    const std::string terminated(address);
    GUniqueOutPtr<GError> error;
    const GUniquePtr<GUri> uri(g_uri_parse(terminated.c_str(), G_URI_FLAGS_ENCODED, error.outPtr()));
    if (!uri)
        return std::nullopt;
    const char* query = g_uri_get_query(uri.get());
    if (!query)
        return std::nullopt;

    std::vector<QueryItem> items;
    std::string_view rest = query;
    while (true) {
        const auto end = rest.find('&');
        const std::string_view piece = rest.substr(0, end);
        const auto equals = piece.find('=');
        QueryItem item;
        const auto name = percentDecoded(piece.substr(0, equals));
        if (!name)
            return std::nullopt;
        item.name = *name;
        if (equals != std::string_view::npos) {
            item.value = percentDecoded(piece.substr(equals + 1));
            if (!item.value)
                return std::nullopt;
        }
        items.push_back(std::move(item));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return items;
}

// UTF-8 that may hold NUL characters, as any other code point.
bool isUTF8(const std::string& text)
{
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    while (cursor < end) {
        const char* validEnd = nullptr;
        if (g_utf8_validate_len(cursor, static_cast<gsize>(end - cursor), &validEnd))
            return true;
        if (*validEnd != '\0')
            return false;
        cursor = validEnd + 1;
    }
    return true;
}

std::optional<std::string> decryptedIdentity(const std::string& token, const Settings& settings)
{
    const auto cipher = StrictBase64::decode(token);
    if (!cipher)
        return std::nullopt;
    const auto plain = AESCrypto::crypt(*cipher, settings.aesKey, settings.aesIV, AESCrypto::Operation::Decrypt);
    if (!plain)
        return std::nullopt;
    std::string text(plain->begin(), plain->end());
    if (!isUTF8(text))
        return std::nullopt;
    return text;
}
}

void IdentityStep::run(std::string_view address, const Settings& settings, PageState& state)
{
    const std::string introAddressPrefix = settings.examServiceOrigin + "/started/intro?hash=";
    if (address.find(introAddressPrefix) == std::string_view::npos)
        return;
    const auto items = queryItems(address);
    if (!items)
        return;
    std::optional<std::string> token;
    for (const auto& item : *items) {
        if (item.name == "hash") {
            token = item.value;
            break;
        }
    }
    if (!token)
        return;

    state.identityNumber = decryptedIdentity(*token, settings);
    // The token decrypts to a person's national identity number with the key
    // every installation carries, so neither goes to the log in full.
    writeDiagnosticLine("Burası çalıştı ve hash : " + MaskedText::of(*token));
    writeDiagnosticLine("identityNumber : " + MaskedText::of(state.identityNumber));
}
