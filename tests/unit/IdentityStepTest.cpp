/*
 * Checks IdentityStep::run. When an address starts with the exam service's intro prefix and its
 * query parses, it reads the first hash item, base64-decodes it, AES-decrypts it with the
 * settings' key and IV, and stores the UTF-8 result as the identity number. That result is nullopt
 * when decoding fails. Tokens are made here with AESCrypto, so no stored ciphertext is needed. The
 * two logged lines show only lengths and last characters.
 */
#include "AESCrypto.h"
#include "DiagnosticCapture.h"
#include "GLibOwnership.h"
#include "IdentityStep.h"

#include <gtest/gtest.h>

namespace {
const Settings kSettings = Settings::defaults();
const std::string kPrefix = kSettings.examServiceOrigin + "/started/intro?hash=";

// Encrypts plain with the settings' key and IV and base64-encodes the cipher, so the token may
// hold +, / and =.
std::string tokenFor(std::string_view plain, const Settings& settings = kSettings)
{
    const AESCrypto::Bytes bytes(plain.begin(), plain.end());
    const auto cipher = AESCrypto::crypt(bytes, settings.aesKey, settings.aesIV, AESCrypto::Operation::Encrypt);
    const GUniquePtr<gchar> encoded(g_base64_encode(cipher->data(), cipher->size()));
    return encoded.get();
}

// Escapes everything but unreserved characters, so +, / and = reach IdentityStep percent-encoded.
std::string escaped(const std::string& text)
{
    const GUniquePtr<gchar> result(g_uri_escape_string(text.c_str(), nullptr, FALSE));
    return result.get();
}

// An identity whose token needs its plus signs kept as plus signs.
std::pair<std::string, std::string> identityWithPlusInToken()
{
    // Tries numbered identities until one's token holds a plus; with a fixed key and IV the same
    // one is found on every run.
    for (int n = 0;; ++n) {
        const auto identity = "1000000000" + std::to_string(n);
        const auto token = tokenFor(identity);
        if (token.find('+') != std::string::npos)
            return {identity, token};
    }
}

struct Outcome {
    std::optional<std::string> identityNumber;
    std::vector<std::string> lines;
};

Outcome runStep(const std::string& address, const Settings& settings = kSettings)
{
    // A prior identity shows whether run left it, replaced it or cleared it.
    PageState state;
    state.identityNumber = "earlier";
    Outcome outcome;
    outcome.lines = captureDiagnosticLines([&] { IdentityStep::run(address, settings, state); });
    outcome.identityNumber = state.identityNumber;
    return outcome;
}

TEST(IdentityStep, DecodesTheTokenOfAnIntroAddressAndLogsItMasked)
{
    const auto token = tokenFor("12345678901");
    const auto outcome = runStep(kPrefix + escaped(token));
    EXPECT_EQ(outcome.identityNumber, "12345678901");
    const std::vector<std::string> expected {
        "Burası çalıştı ve hash : <" + std::to_string(token.size()) + " karakter, son iki: " + token.substr(token.size() - 2) + ">",
        "identityNumber : <11 karakter, son iki: 01>",
    };
    EXPECT_EQ(outcome.lines, expected);
}

TEST(IdentityStep, ReplacesTheIdentityOnlyOnceATokenIsFound)
{
    const std::optional<std::string> unchanged = "earlier";
    const std::optional<std::string> absent;
    const auto good = escaped(tokenFor("12345678901"));
    const auto [plusIdentity, plusToken] = identityWithPlusInToken();
    Settings shortKey = kSettings;
    shortKey.aesKey.pop_back();
    Settings longIV = kSettings;
    longIV.aesIV += "0";

    // A 22-character token is a 16-byte cipher's 24 characters without their ==. QUJD decodes to 3
    // bytes, not a whole 16-byte block. A prefix that is not at the start, or an escape that
    // breaks the query, leaves the identity unchanged.
    const struct {
        std::string name;
        std::string address;
        std::optional<std::string> identity;
        // Cases name settings only when the key or IV differ.
        Settings settings = kSettings;
    } cases[] = {
        {"plus signs stay plus signs", kPrefix + plusToken, plusIdentity},
        {"first of two hash items wins", kPrefix + good + "&hash=bad", "12345678901"},
        {"first of two hash items wins even when bad", kPrefix + "bad&hash=" + good, absent},
        {"other items around it", kPrefix + good + "&lang=tr&flag", "12345678901"},
        {"text with spaces and letters", kPrefix + escaped(tokenFor("AB 12 cd ")), "AB 12 cd "},
        {"NUL is a character like any other", kPrefix + escaped(tokenFor(std::string("12\0" "34", 5))),
         std::string("12\0" "34", 5)},
        {"not base64", kPrefix + "not-base64!", absent},
        {"base64 without padding", kPrefix + escaped(tokenFor("1").substr(0, 22)), absent},
        {"empty value", kPrefix, absent},
        {"not a whole cipher block", kPrefix + "QUJD", absent},
        {"not UTF-8", kPrefix + escaped(tokenFor("\xff\xfe")), absent},
        {"key one byte short", kPrefix + good, absent, shortKey},
        {"IV one byte long", kPrefix + good, absent, longIV},
        {"another host", "http://localhost:47650/started/intro?hash=" + good, unchanged},
        {"another letter case", "HTTP://127.0.0.1:47650/started/intro?hash=" + good, unchanged},
        {"prefix only inside another item", kPrefix.substr(0, kPrefix.find('?')) + "?next=" + kPrefix + good,
         unchanged},
        {"prefix only in the fragment", kSettings.examServiceOrigin + "/started#" + kPrefix + good, unchanged},
        {"broken percent escape", kPrefix + good + "%zz", unchanged},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name + ": " + testCase.address);
        const auto outcome = runStep(testCase.address, testCase.settings);
        EXPECT_EQ(outcome.identityNumber, testCase.identity);
        // The two lines come exactly when the identity was replaced.
        EXPECT_EQ(outcome.lines.size(), testCase.identity == unchanged ? 0u : 2u);
    }
}

TEST(IdentityStep, MasksBothValuesInItsLines)
{
    const struct {
        std::string plain;
        std::string identityLine;
    } cases[] = {
        {"98765432101", "identityNumber : <11 karakter, son iki: 01>"},
        {"Ayşe Gül", "identityNumber : <8 karakter, son iki: ül>"},
        {"42", "identityNumber : <2 karakter>"},
        {"", "identityNumber : <0 karakter>"},
    };
    // Multi-byte letters count as one character each, and the last two are kept whole.
    for (const auto& [plain, identityLine] : cases) {
        SCOPED_TRACE(plain);
        const auto token = tokenFor(plain);
        const auto outcome = runStep(kPrefix + escaped(token));
        ASSERT_EQ(outcome.lines.size(), 2u);
        EXPECT_EQ(outcome.lines[1], identityLine);
        for (const auto& line : outcome.lines) {
            EXPECT_EQ(line.find(token), std::string::npos);
            // Texts of two characters or fewer show no last characters, and an empty text is found
            // in any line, so only longer ones are searched for.
            if (plain.size() > 2) {
                EXPECT_EQ(line.find(plain), std::string::npos);
            }
        }
    }
    // A lone % breaks the query, so nothing is logged; a single x gets through but is no base64,
    // so both lines appear and the identity is reported as nil.
    EXPECT_EQ(runStep(kPrefix + "%").lines, std::vector<std::string>());
    EXPECT_EQ(runStep(kPrefix + "x").lines,
              (std::vector<std::string> {"Burası çalıştı ve hash : <1 karakter>", "identityNumber : nil"}));
}
}
