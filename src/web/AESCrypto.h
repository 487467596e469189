#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// AES-256-CBC with PKCS#7 padding. The key and IV are texts whose UTF-8 bytes
// are used as they are: 32 bytes of key, 16 bytes of IV, anything else fails.
class AESCrypto {
public:
    enum class Operation { Encrypt, Decrypt };
    using Bytes = std::vector<std::uint8_t>;

    static std::optional<Bytes> crypt(const Bytes& input, std::string_view key, std::string_view iv,
                                      Operation operation);
};
