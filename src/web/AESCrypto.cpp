/*
 * Runs one whole AES-256-CBC pass through an OpenSSL cipher context, encrypting or decrypting as
 * the operation says. It returns nothing when the key or IV length is wrong or when any OpenSSL
 * step fails.
 */
#include "AESCrypto.h"

#include <memory>
#include <openssl/evp.h>

namespace {
constexpr std::size_t kKeyLength = 32;
constexpr std::size_t kIVLength = 16;
constexpr std::size_t kBlockLength = 16;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
}

std::optional<AESCrypto::Bytes> AESCrypto::crypt(const Bytes& input, std::string_view key, std::string_view iv,
                                                 Operation operation)
{
    if (key.size() != kKeyLength || iv.size() != kIVLength)
        return std::nullopt;

    // Held by unique_ptr, so the context is freed on every return.
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const int encrypt = operation == Operation::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), encrypt) != 1)
        return std::nullopt;

    // Leaves room for one block beyond the input, because padding adds 1 to 16 bytes: 20 bytes
    // encrypt to 32, and 16 bytes also encrypt to 32.
    Bytes output(input.size() + kBlockLength);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int finalWritten = 0;
    // When decrypting, this step checks the padding, so bad padding or a wrong key fails here.
    if (EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}
