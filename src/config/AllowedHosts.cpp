/*
 * Parses the allowed-hosts setting into exact hosts and subdomain parents, then answers whether a
 * host may be visited. Entries and candidate hosts go through the same canonical forms: IP
 * addresses as GLib prints them, and names as lower-case ASCII without a trailing dot. A match is
 * therefore a plain string comparison or a suffix test. check() and the constructor share
 * parseEntry: check() stops at the first bad entry, while the constructor skips it. allows() looks
 * in hosts_ first, then in subdomainsOf_, and only for names.
 */
#include "AllowedHosts.h"

#include "GLibOwnership.h"

#include <algorithm>
#include <gio/gio.h>
#include <optional>

namespace {
struct Entry {
    std::string host;
    bool subdomains = false;
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Both ends are cut, so "  a.org " gives "a.org". Because a first non-blank exists,
    // find_last_not_of also finds one and the length is at least 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> splitAtCommas(const std::string& list)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are kept: "a,,b" yields "a", "", "b", and a trailing comma yields a final empty
    // piece, which parseEntry refuses.
    for (std::size_t comma; (comma = list.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(trimmed(list.substr(start, comma - start)));
    parts.push_back(trimmed(list.substr(start)));
    return parts;
}

std::string withoutBrackets(const std::string& host)
{
    // Requiring size > 2 leaves "[]" as it is rather than making it empty.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// An IP address in the form GLib writes it (IPv6 compressed, lower case).
std::optional<std::string> canonicalAddress(const std::string& host)
{
    if (!g_hostname_is_ip_address(host.c_str()))
        return std::nullopt;
    const GRefPtr<GInetAddress> address = adoptGRef(g_inet_address_new_from_string(host.c_str()));
    if (!address)
        return std::nullopt;
    const GUniquePtr<gchar> text(g_inet_address_to_string(address.get()));
    return std::string(text.get());
}

bool isDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return g_ascii_isdigit(c); });
}

// A host name in ASCII, lower case, without its trailing dot; absent when
// it is none.
std::optional<std::string> canonicalName(const std::string& name)
{
    const GUniquePtr<gchar> ascii(g_hostname_to_ascii(name.c_str()));
    if (!ascii)
        return std::nullopt;
    std::string host = ascii.get();
    std::transform(host.begin(), host.end(), host.begin(), [](char c) { return g_ascii_tolower(c); });
    if (host.ends_with('.'))
        host.pop_back();
    // 253 is the longest host name DNS allows in text form.
    if (host.empty() || host.size() > 253)
        return std::nullopt;
    std::string lastLabel;
    // Every dot-separated label must hold 1 to 63 letters, digits, hyphens or underscores, so
    // "a..b" or a leading dot refuses the whole name. When the last dot is passed, dot equals size
    // and start becomes size + 1, which ends the loop with lastLabel holding the final label.
    for (std::size_t start = 0; start <= host.size();) {
        const auto dot = std::min(host.find('.', start), host.size());
        lastLabel = host.substr(start, dot - start);
        const bool labelIsName = !lastLabel.empty() && lastLabel.size() <= 63
            && std::all_of(lastLabel.begin(), lastLabel.end(),
                           [](char c) { return g_ascii_isalnum(c) || c == '-' || c == '_'; });
        if (!labelIsName)
            return std::nullopt;
        start = dot + 1;
    }
    // A browser reads a host that ends in a number as an IPv4 address
    // ("1.2.3" is 1.2.0.3): such an entry would match nothing.
    if (isDigits(lastLabel))
        return std::nullopt;
    return host;
}

// One entry of the list, or the reason it is none.
std::optional<Entry> parseEntry(const std::string& text, std::string& problem)
{
    if (text.empty()) {
        problem = "an entry is empty";
        return std::nullopt;
    }
    Entry entry;
    std::string rest = text;
    // "*." is taken off only once, so "*.*.a.org" still holds a star and is refused below.
    if (rest.starts_with("*.")) {
        entry.subdomains = true;
        rest = rest.substr(2);
    }
    if (rest.find('*') != std::string::npos) {
        problem = "\"*\" may only stand for the subdomains of a name, as in *.example.org: \"" + text + "\"";
        return std::nullopt;
    }
    if (rest.find('/') != std::string::npos || rest.find('@') != std::string::npos) {
        problem = "entries are host names, not addresses: \"" + text + "\"";
        return std::nullopt;
    }
    // Addresses are tried before the port test because IPv6 addresses contain colons: "[::1]" is
    // accepted here, while "a.org:80" goes on to the colon check.
    if (auto address = canonicalAddress(withoutBrackets(rest))) {
        if (entry.subdomains) {
            problem = "an IP address has no subdomains: \"" + text + "\"";
            return std::nullopt;
        }
        entry.host = *address;
        return entry;
    }
    if (rest.find(':') != std::string::npos) {
        problem = "entries are host names without a port: \"" + text + "\"";
        return std::nullopt;
    }
    auto name = canonicalName(rest);
    if (!name) {
        problem = "not a host name or an IP address: \"" + text + "\"";
        return std::nullopt;
    }
    entry.host = *name;
    return entry;
}

// How a host from an address is compared with the entries.
std::string comparable(const std::string& host)
{
    // A host that is neither an address nor a valid name falls back to its unbracketed text and is
    // compared as written.
    const std::string bare = withoutBrackets(host);
    if (auto address = canonicalAddress(bare))
        return *address;
    return canonicalName(bare).value_or(bare);
}

std::string hostOf(const std::string& origin)
{
    const GUniquePtr<GUri> uri(g_uri_parse(origin.c_str(), G_URI_FLAGS_NONE, nullptr));
    // An origin that does not parse gives an empty host, and the constructor then adds nothing for
    // the exam service.
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : "";
}
}

std::string AllowedHosts::check(const std::string& key, const std::string& list)
{
    if (trimmed(list).empty())
        return {};
    for (const auto& text : splitAtCommas(list)) {
        std::string problem;
        // Only the first refused entry is reported.
        if (!parseEntry(text, problem))
            return key + ": " + problem;
    }
    return {};
}

AllowedHosts::AllowedHosts(const std::string& list, const std::string& examServiceOrigin)
{
    if (trimmed(list).empty())
        return;
    // Set before any entry is parsed, so a list whose entries are all refused still restricts, and
    // only the exam service's host remains allowed.
    restricts_ = true;
    for (const auto& text : splitAtCommas(list)) {
        std::string problem;
        if (auto entry = parseEntry(text, problem))
            (entry->subdomains ? subdomainsOf_ : hosts_).push_back(entry->host);
    }
    // The exam service's host goes through comparable, so it is stored in the same form as a
    // parsed entry even if the origin writes it differently.
    if (const auto examHost = hostOf(examServiceOrigin); !examHost.empty())
        hosts_.push_back(comparable(examHost));
}

bool AllowedHosts::allows(const std::string& host) const
{
    if (!restricts_)
        return true;
    const std::string candidate = comparable(host);
    // While a list is in force, an empty host is never allowed.
    if (candidate.empty())
        return false;
    if (std::find(hosts_.begin(), hosts_.end(), candidate) != hosts_.end())
        return true;
    // An address that is not listed exactly is refused here, so a "*." entry can never match an
    // address by suffix.
    if (canonicalAddress(candidate))
        return false;
    return std::any_of(subdomainsOf_.begin(), subdomainsOf_.end(), [&](const std::string& parent) {
        // With parent "example.org" (11 characters), "a.example.org" (13 > 12) matches.
        // "example.org" itself is too short, and "badexample.org" lacks the leading dot.
        return candidate.size() > parent.size() + 1 && candidate.ends_with("." + parent);
    });
}
