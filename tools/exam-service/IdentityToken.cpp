/*
 * Makes the login token by AES-encrypting the identity bytes with the given key and IV, then
 * base64-encoding them; forQuery then percent-escapes a token for the address.
 */
#include "IdentityToken.h"

#include "AESCrypto.h"
#include "GLibOwnership.h"

std::optional<std::string> IdentityToken::make(std::string_view identity, std::string_view key, std::string_view iv)
{
    const AESCrypto::Bytes plain(identity.begin(), identity.end());
    const auto cipher = AESCrypto::crypt(plain, key, iv, AESCrypto::Operation::Encrypt);
    if (!cipher)
        return std::nullopt;
    const GUniquePtr<gchar> encoded(g_base64_encode(cipher->data(), cipher->size()));
    return std::string(encoded.get());
}

std::string IdentityToken::forQuery(std::string_view token)
{
    // The copy adds the terminating NUL that g_uri_escape_string reads up to and a string_view
    // does not carry.
    const std::string terminated(token);
    const GUniquePtr<gchar> escaped(g_uri_escape_string(terminated.c_str(), nullptr, FALSE));
    return escaped.get();
}
