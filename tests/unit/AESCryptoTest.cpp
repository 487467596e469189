/*
 * Checks AESCrypto::crypt against the openssl command line using AES-256-CBC with the same key and
 * IV, passed as hex, in both directions. It then checks that keys and IVs of the wrong byte length
 * are refused, and so is ciphertext that is cut short or altered.
 */
#include "AESCrypto.h"
#include "Subprocess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
constexpr std::string_view kKey = "Kv7dQ2mX9pLs4TzR8wNc1YbH6gFj3UeA";
constexpr std::string_view kIV = "4821937560184273";

// Each byte becomes two lowercase digits, high nibble first. Example: 'A' (0x41) gives "41".
std::string hex(std::string_view text)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string result;
    for (const unsigned char byte : text) {
        result += digits[byte >> 4];
        result += digits[byte & 0xf];
    }
    return result;
}

// The reference: OpenSSL's own command line with the same key and IV bytes.
std::string opensslEnc(const std::string& input, bool decrypt)
{
    // The input goes through a file in a temporary folder that is removed when the function
    // returns.
    TempFolder folder;
    const auto inputFile = writeFile(folder / "input", input);
    std::vector<std::string> arguments {"enc", "-aes-256-cbc", "-K", hex(kKey), "-iv", hex(kIV), "-in",
                                        inputFile.string()};
    if (decrypt)
        arguments.push_back("-d");
    // With -K and -iv, openssl uses the given bytes directly instead of deriving them from a
    // password. Without -a, stdout holds raw ciphertext.
    const auto output = Subprocess::runAndRead("/usr/bin/openssl", arguments);
    EXPECT_EQ(output.exitStatus, 0);
    return output.standardOutput;
}

AESCrypto::Bytes bytes(std::string_view text)
{
    return AESCrypto::Bytes(text.begin(), text.end());
}

std::string text(const AESCrypto::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(AESCrypto, AgreesWithTheOpenSSLCommandLineBothWays)
{
    // Empty, one short of a block, a whole block (which gains a padding
    // block), and text beyond ASCII.
    for (const std::string& plain : {std::string(), std::string(15, 'x'), std::string("12345678901234567890ABCDEF"),
                                    std::string("T.C. Kimlik: 12345678901 ğüşöçı")}) {
        SCOPED_TRACE(plain);
        // Compared byte for byte, so the padding must match openssl's own.
        const auto encrypted = AESCrypto::crypt(bytes(plain), kKey, kIV, AESCrypto::Operation::Encrypt);
        ASSERT_TRUE(encrypted);
        EXPECT_EQ(text(*encrypted), opensslEnc(plain, false));

        // Decrypts openssl's output, and the line below has openssl decrypt ours, so neither side
        // only agrees with itself.
        const auto decrypted =
            AESCrypto::crypt(bytes(opensslEnc(plain, false)), kKey, kIV, AESCrypto::Operation::Decrypt);
        ASSERT_TRUE(decrypted);
        EXPECT_EQ(text(*decrypted), plain);
        EXPECT_EQ(opensslEnc(text(*encrypted), true), plain);
    }
}

TEST(AESCrypto, RefusesKeysAndIVsOfTheWrongLength)
{
    const auto cipher = AESCrypto::crypt(bytes("12345678901"), kKey, kIV, AESCrypto::Operation::Encrypt);
    ASSERT_TRUE(cipher);
    const std::string key(kKey);
    const std::string iv(kIV);
    // AES-256 needs a 32-byte key and CBC a 16-byte IV. The cases are one byte short and one byte
    // over for each.
    const struct {
        std::string key;
        std::string iv;
    } cases[] = {
        {key.substr(0, 31), iv},
        {key + "x", iv},
        {key, iv.substr(0, 15)},
        {key, iv + "7"},
        // 32 characters but 33 bytes of UTF-8.
        {"ğ" + key.substr(0, 31), iv},
    };
    for (const auto& [caseKey, caseIV] : cases) {
        SCOPED_TRACE(caseKey + " / " + caseIV);
        EXPECT_FALSE(AESCrypto::crypt(bytes("12345678901"), caseKey, caseIV, AESCrypto::Operation::Encrypt));
        // Valid ciphertext with a wrong-length key or IV must also be refused.
        EXPECT_FALSE(AESCrypto::crypt(*cipher, caseKey, caseIV, AESCrypto::Operation::Decrypt));
    }
}

TEST(AESCrypto, DecryptionFailsOnBadPadding)
{
    // 11 bytes of plaintext encrypt to one 16-byte block, with 5 bytes of padding.
    auto cipher = *AESCrypto::crypt(bytes("12345678901"), kKey, kIV, AESCrypto::Operation::Encrypt);
    // Not a whole number of blocks, and a last block whose padding is wrong.
    EXPECT_FALSE(AESCrypto::crypt(AESCrypto::Bytes(cipher.begin(), cipher.end() - 1), kKey, kIV,
                                  AESCrypto::Operation::Decrypt));
    // Changing the last ciphertext byte scrambles the decrypted last block, whose padding then no
    // longer checks out.
    cipher.back() ^= 0x5a;
    EXPECT_FALSE(AESCrypto::crypt(cipher, kKey, kIV, AESCrypto::Operation::Decrypt));
}
}
