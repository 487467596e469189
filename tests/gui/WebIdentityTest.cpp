/*
 * Tests how the page host takes an identity number from a token on the exam service's intro
 * address. One helper asks the loopback service to make a token over HTTP with libsoup, and
 * another escapes the token for a query. Each test opens an address through the fixture, waits for
 * the intro page and checks the identity held in the fixture's page state. The second test tries
 * three addresses in turn, each starting from an earlier identity, and expects that identity to be
 * cleared or kept.
 */
#include "WebHostFixture.h"

#include <libsoup/soup.h>

namespace {
class WebIdentityTest : public WebHostFixture {
protected:
    // A token as the exam service makes it for its intro address.
    std::string serviceToken(const std::string& identity)
    {
        const GRefPtr<SoupSession> session = adoptGRef(soup_session_new());
        // Passing no allowed reserved characters escapes all of them, so the identity cannot
        // change the query.
        const GUniquePtr<gchar> escaped(g_uri_escape_string(identity.c_str(), nullptr, FALSE));
        const GRefPtr<SoupMessage> message =
            adoptGRef(soup_message_new("GET", (service_.origin() + "/token?identity=" + escaped.get()).c_str()));
        const GUniquePtr<GBytes> body(soup_session_send_and_read(session.get(), message.get(), nullptr, nullptr));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(soup_message_get_status(message.get()), SOUP_STATUS_OK);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
        // The length comes from the GBytes, so the body does not need a terminating null.
        return std::string(data, size);
    }

    static std::string forQuery(const std::string& token)
    {
        // The token is escaped before it goes into a query, so none of its reserved characters can
        // be read as query syntax.
        const GUniquePtr<gchar> escaped(g_uri_escape_string(token.c_str(), nullptr, FALSE));
        return escaped.get();
    }
};

TEST_F(WebIdentityTest, TheIntroAddressGivesTheIdentityNumber)
{
    StdoutRecorder output;
    const std::string token = serviceToken("98765432109");
    open("/started/intro?hash=" + forQuery(token));
    ASSERT_TRUE(waitForPage("/started/intro"));
    EXPECT_EQ(page_.identityNumber, "98765432109");
    // The log gives only the length and the last two digits; the loop below checks that no line
    // holds the number or the token.
    EXPECT_TRUE(output.contains("identityNumber : <11 karakter, son iki: 09>"));
    for (const auto& line : output.lines()) {
        EXPECT_EQ(line.find("98765432109"), std::string::npos) << line;
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST_F(WebIdentityTest, OnlyATokenOnTheExamServicesIntroAddressChangesTheIdentity)
{
    const std::string token = forQuery(serviceToken("98765432109"));
    const std::string hostName = "localhost:" + std::to_string(service_.port());
    // "bad base64" must clear the identity. "no hash item" hides the token inside next= instead of
    // a hash item of its own. "another host" uses localhost on the same port. Both of these must
    // keep the earlier value.
    const std::optional<std::string> earlier = "11111111111";
    const struct {
        std::string name;
        std::string address;
        std::optional<std::string> identity;
    } cases[] = {
        {"bad base64", "/started/intro?hash=not-base64", std::nullopt},
        {"no hash item", "/started/intro?next=" + service_.origin() + "/started/intro?hash=" + token, earlier},
        {"another host", "http://" + hostName + "/started/intro?hash=" + token, earlier},
    };
    for (const auto& [name, address, identity] : cases) {
        SCOPED_TRACE(name);
        // open replaces the model and the host on each pass, but page_ belongs to the fixture and
        // carries over, so it is reset here.
        page_.identityNumber = earlier;
        open(address);
        ASSERT_TRUE(waitForPage("/started/intro"));
        EXPECT_EQ(page_.identityNumber, identity);
    }
}
}
