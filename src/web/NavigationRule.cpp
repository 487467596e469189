#include "NavigationRule.h"

#include "GLibOwnership.h"

#include <glib.h>
#include <string_view>

namespace {
// Scheme, host and path as they are written in the address; no user name,
// password, port, query or fragment. Put together here: GLib will not join a
// host with a path that does not start with "/", which a relaxed reading can
// give.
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
    // Relaxed: the engine keeps a path's stray "%" as it is.
    const GUniquePtr<GUri> uri(
        g_uri_parse(address.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr));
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
