#include "NavigationRule.h"

#include "GLibOwnership.h"

#include <glib.h>
#include <string_view>

namespace {
// The engine keeps a "%" that starts no escape as it is ("/%zz"); GLib
// refuses such an address, so that "%" is written as its own escape first.
std::string withStrayPercentSignsEscaped(const std::string& address)
{
    std::string text;
    for (std::size_t i = 0; i < address.size(); ++i) {
        const bool startsEscape = i + 2 < address.size() && g_ascii_isxdigit(address[i + 1])
            && g_ascii_isxdigit(address[i + 2]);
        if (address[i] == '%' && !startsEscape)
            text += "%25";
        else
            text += address[i];
    }
    return text;
}

// Scheme, host and path as they are written in the address; no user name,
// password, port, query or fragment. Put together here rather than by
// g_uri_join, which gives nothing at all for a host followed by a path that
// does not start with "/".
std::string reported(GUri* uri)
{
    std::string text = std::string(g_uri_get_scheme(uri)) + ":";
    const std::string path = g_uri_get_path(uri);
    if (const char* host = g_uri_get_host(uri)) {
        const bool ipv6 = std::string_view(host).find(':') != std::string_view::npos;
        text += std::string("//") + (ipv6 ? "[" : "") + host + (ipv6 ? "]" : "");
        if (!path.empty() && !path.starts_with('/'))
            text += '/';
    }
    return text + path;
}
}

std::optional<std::string> NavigationRule::refusal(const std::string& address) const
{
    const GUniquePtr<gchar> scheme(g_uri_parse_scheme(address.c_str()));
    const bool isFile = scheme && g_ascii_strcasecmp(scheme.get(), "file") == 0;
    // Read strictly, as the engine wrote it: a relaxed reading ends a host at
    // ";", where the engine's host goes on ("sinav.example.org;.evil.com").
    const std::string readable = withStrayPercentSignsEscaped(address);
    const GUniquePtr<GUri> uri(g_uri_parse(readable.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    if (!uri) {
        // No host can be vouched for in an address that cannot be read.
        if (isFile || allowedHosts_.restricts())
            return std::string(scheme ? scheme.get() : "") + ":";
        return std::nullopt;
    }
    if (isFile)
        return reported(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if (!host || !*host || allowedHosts_.allows(host))
        return std::nullopt;
    return reported(uri.get());
}
