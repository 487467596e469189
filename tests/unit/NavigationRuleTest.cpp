#include "NavigationRule.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    std::string allowedHosts;
    std::string address;
    std::optional<std::string> refused;
};

TEST(NavigationRule, RefusesFileAddressesAndHostsOutsideTheList)
{
    const std::vector<Case> cases = {
        // No list: every host, but never a file.
        {"", "http://localhost:4567/page?token=1#top", std::nullopt},
        {"", "file:///etc/passwd", "file:///etc/passwd"},
        {"", "file:///home/aday/notlar%20.html?x=1#y", "file:///home/aday/notlar%20.html"},
        {"", "FILE:///etc/passwd", "file:///etc/passwd"},
        {"", "file://server/share/answers.pdf", "file://server/share/answers.pdf"},
        {"", "file:///stray%zz", "file:///stray%25zz"},
        {"", "about:blank", std::nullopt},
        // With a list: scheme, host and path of a refused address, nothing
        // that could carry a token or a password.
        {"sinav.example.org", "https://sinav.example.org/exam?id=3", std::nullopt},
        {"sinav.example.org", "http://127.0.0.1:47650/login", std::nullopt},
        {"sinav.example.org", "http://localhost:4567/form?token=secret#top", "http://localhost/form"},
        {"sinav.example.org", "https://user:password@evil.example.com:8443/a/b", "https://evil.example.com/a/b"},
        {"sinav.example.org", "https://evil.example.com", "https://evil.example.com"},
        {"sinav.example.org", "http://[::2]:8080/p", "http://[::2]/p"},
        {"sinav.example.org", "http://evil.example.com/%zz?q", "http://evil.example.com/%25zz"},
        {"sinav.example.org", "https://sinav.example.org/%zz%", std::nullopt},
        {"sinav.example.org", "ws://evil.example.com/socket", "ws://evil.example.com/socket"},
        // The host goes on past a ";", as the engine reads it.
        {"sinav.example.org", "https://evil.example.com;x?q", "https://evil.example.com;x"},
        {"sinav.example.org", "https://sinav.example.org;.evil.com/x", "https://sinav.example.org;.evil.com/x"},
        {"*.example.org", "https://a.example.org;.evil.com/", "https://a.example.org;.evil.com/"},
        {"sinav.example.org", "file:///etc/passwd", "file:///etc/passwd"},
        // Addresses without a host are not the list's business.
        {"sinav.example.org", "blob:http://localhost:4567/0d9f6a1e", std::nullopt},
        {"sinav.example.org", "about:blank", std::nullopt},
        {"sinav.example.org", "about:srcdoc", std::nullopt},
        {"sinav.example.org", "data:text/html,<p>merhaba dünya</p>", std::nullopt},
        {"sinav.example.org", "data:text/html,<p>%100</p>", std::nullopt},
        {"sinav.example.org", "javascript:void(0)", std::nullopt},
    };
    const std::string exam = "http://127.0.0.1:47650";
    for (const auto& c : cases) {
        const NavigationRule rule(AllowedHosts(c.allowedHosts, exam));
        EXPECT_EQ(rule.refusal(c.address), c.refused) << "\"" << c.allowedHosts << "\": " << c.address;
    }
}
}
