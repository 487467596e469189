#pragma once

#include <string>
#include <vector>

// The sites an exam page may be taken to, from the setting allowedHosts: a
// comma-separated list of host names and IP addresses. "*.example.org"
// stands for every subdomain of example.org, not for example.org itself,
// which is an entry of its own. Ports play no part. The exam service's own
// host is always allowed; an empty list restricts nothing.
//
// Hosts are compared as the engine writes them: letter case and one trailing
// dot do not count, names in other scripts are compared in their ASCII
// (punycode) form, an IPv6 address with or without its brackets, and an IP
// address only ever matches itself (a "*." entry never covers one).
class AllowedHosts {
public:
    // The setting's problem as "key: problem", or empty when it has its form.
    static std::string check(const std::string& key, const std::string& list);

    AllowedHosts() = default;
    // Entries that check() would refuse are left out: the list still
    // restricts, so a wrong entry locks more out, never less.
    AllowedHosts(const std::string& list, const std::string& examServiceOrigin);

    bool restricts() const { return restricts_; }
    bool allows(const std::string& host) const;

private:
    bool restricts_ = false;
    std::vector<std::string> hosts_;
    // "example.org" for the entry "*.example.org".
    std::vector<std::string> subdomainsOf_;
};
