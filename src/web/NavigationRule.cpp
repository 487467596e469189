#include "NavigationRule.h"

#include "GLibOwnership.h"

#include <glib.h>

namespace {
// Scheme, host and path as they are written in the address; no user name,
// password, port, query or fragment.
std::string reported(GUri* uri)
{
    const char* host = g_uri_get_host(uri);
    const GUniquePtr<gchar> text(
        g_uri_join(G_URI_FLAGS_ENCODED, g_uri_get_scheme(uri), nullptr, host, -1, g_uri_get_path(uri), nullptr, nullptr));
    return text.get();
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
