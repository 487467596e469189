#pragma once

#include <optional>
#include <string>
#include <string_view>

// The login token handed to the browser in the intro address: the identity
// number encrypted with the shared AES key and IV, in standard base64.
class IdentityToken {
public:
    // Nothing when the key or IV has the wrong length.
    static std::optional<std::string> make(std::string_view identity, std::string_view key, std::string_view iv);

    // The token as a query value: every byte outside the unreserved set is
    // escaped, so '+', '/' and '=' survive the trip through the address.
    static std::string forQuery(std::string_view token);
};
