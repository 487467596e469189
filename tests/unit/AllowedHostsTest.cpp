/*
 * Tests AllowedHosts in two parts. check validates a comma-separated host list and names the
 * setting in its message. allows decides whether a host may load, given the list and the exam
 * service's origin.
 */
#include "AllowedHosts.h"

#include <gtest/gtest.h>

namespace {
TEST(AllowedHosts, ChecksTheFormOfEveryEntry)
{
    // Accepted: a blank list, plain names in any case or script, one trailing dot, a single
    // leading "*.", IPv4 addresses and bare or bracketed IPv6. Rejected: empty entries, a bare or
    // misplaced wildcard, schemes, paths, ports, user info, a wildcard over an address, an
    // incomplete dotted number, empty labels and spaces.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"  ", true},
        {"sinav.example.org", true},
        {"*.example.org", true},
        {"sinav.example.org, *.cdn.example.org ,video.example.net", true},
        {"Sinav.Example.ORG", true},
        {"example.org.", true},
        {"sınav.example.org", true},
        {"media_1.example.org", true},
        {"localhost", true},
        {"10.0.0.1", true},
        {"::1", true},
        {"[2001:db8::1]", true},
        {",", false},
        {"a.example.org,,b.example.org", false},
        {"a.example.org,", false},
        {"*", false},
        {"*example.org", false},
        {"a.*.example.org", false},
        {"*.*.example.org", false},
        {"https://sinav.example.org", false},
        {"sinav.example.org/exam", false},
        {"sinav.example.org:443", false},
        {"user@sinav.example.org", false},
        {"*.10.0.0.1", false},
        {"1.2.3", false},
        {"sinav..example.org", false},
        {"sinav example.org", false},
    };
    for (const auto& [list, accepted] : cases) {
        const auto problem = AllowedHosts::check("allowedHosts", list);
        // An empty problem string means accepted; otherwise the message is printed with the
        // failing input.
        EXPECT_EQ(problem.empty(), accepted) << "\"" << list << "\" -> " << problem;
        if (!accepted) {
            // rfind with position 0 tests for a prefix: every problem starts with the setting name
            // given to check, then ": ".
            EXPECT_EQ(problem.rfind("allowedHosts: ", 0), 0u) << problem;
        }
    }
}

// One row: the list, the exam service's origin, the host asked about, and the expected answer.
struct Case {
    std::string list;
    std::string examServiceOrigin;
    std::string host;
    bool allowed;
};

TEST(AllowedHosts, AllowsTheListedHostsAndTheExamServicesOwn)
{
    const std::string exam = "http://127.0.0.1:47650";
    // Names are compared as written and not resolved, so "localhost" does not match 127.0.0.1. A
    // plain entry matches only itself, never a suffix or a longer name.
    const std::vector<Case> cases = {
        // An empty list restricts nothing.
        {"", exam, "anywhere.example.com", true},
        {" ", exam, "anywhere.example.com", true},
        {"sinav.example.org", exam, "sinav.example.org", true},
        {"sinav.example.org", exam, "127.0.0.1", true},
        {"sinav.example.org", exam, "localhost", false},
        {"sinav.example.org", exam, "example.org", false},
        {"sinav.example.org", exam, "x.sinav.example.org", false},
        {"sinav.example.org", exam, "sinav.example.org.evil.com", false},
        {"sinav.example.org", exam, "sinav-example.org", false},
        // Letter case and a trailing dot do not count.
        {"sinav.example.org", exam, "SINAV.Example.Org", true},
        {"sinav.example.org", exam, "sinav.example.org.", true},
        {"Sinav.Example.org.", exam, "sinav.example.org", true},
        {"sinav.example.org", exam, "sinav.example.org..", false},
        // Subdomains, at any depth, but not the name itself.
        {"*.example.org", exam, "a.example.org", true},
        {"*.example.org", exam, "a.b.example.org", true},
        {"*.example.org", exam, "A.Example.Org.", true},
        {"*.example.org", exam, "example.org", false},
        {"*.example.org", exam, "badexample.org", false},
        {"*.example.org, example.org", exam, "example.org", true},
        // Names in other scripts, as the engine writes them.
        {"sınav.example.org", exam, "xn--snav-lza.example.org", true},
        // IP addresses match themselves only, in any spelling of IPv6.
        {"10.0.0.1, ::1", exam, "10.0.0.1", true},
        {"10.0.0.1, ::1", exam, "10.0.0.2", false},
        {"10.0.0.1, ::1", exam, "[::1]", true},
        {"10.0.0.1, ::1", exam, "0:0:0:0:0:0:0:1", true},
        {"[2001:DB8::1]", exam, "2001:db8:0:0:0:0:0:1", true},
        {"*.example.org", exam, "10.0.0.1", false},
        // The exam service's host, whatever its spelling, but not its
        // subdomains.
        {"other.org", "https://Sinav.Example.org", "sinav.example.org", true},
        {"other.org", "https://sinav.example.org", "x.sinav.example.org", false},
        {"other.org", "http://[::1]:8080", "::1", true},
        {"other.org", "http://localhost:8080", "localhost", true},
        {"other.org", "http://localhost:8080", "127.0.0.1", false},
        // A list with a wrong entry still restricts.
        {"good.example.org, https://bad.example.org", exam, "good.example.org", true},
        {"good.example.org, https://bad.example.org", exam, "bad.example.org", false},
        {"https://bad.example.org", exam, "bad.example.org", false},
    };
    // A fresh AllowedHosts is built for each row, so no row depends on another.
    for (const auto& c : cases) {
        const AllowedHosts hosts(c.list, c.examServiceOrigin);
        EXPECT_EQ(hosts.allows(c.host), c.allowed) << "\"" << c.list << "\" + " << c.examServiceOrigin << ": " << c.host;
    }
}
}
