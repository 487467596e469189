/*
 * Checks single setting values against the forms they must have, each returning "key: problem" or
 * an empty string. Addresses are parsed with GLib's URI parser, and UUIDs are checked character by
 * character. The host list is handed to AllowedHosts::check, so the loader refuses exactly the
 * entries AllowedHosts would drop. uuid, byteCount and decimalDigits leave the value out of their
 * messages.
 */
#include "SettingChecks.h"

#include "AllowedHosts.h"
#include "GLibOwnership.h"

#include <algorithm>
#include <filesystem>
#include <glib.h>
#include <glibmm/miscutils.h>
#include <string_view>

namespace SettingChecks {
namespace {
bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    if (!g_hostname_is_ip_address(host.c_str()))
        return false;
    return host.rfind("127.", 0) == 0;
}

std::string quoted(const std::string& value)
{
    return "\"" + value + "\"";
}

// 8-4-4-4-12 hexadecimal digits; uppercaseOnly refuses a-f.
bool hasUuidForm(std::string_view text, bool uppercaseOnly)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Positions 8, 13, 18 and 23 are the hyphens of the 8-4-4-4-12 form; every other position
        // must be a hexadecimal digit.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!g_ascii_isxdigit(c) || (uppercaseOnly && g_ascii_islower(c))) {
            return false;
        }
    }
    return true;
}

std::string withoutTrailingSlashes(std::string text)
{
    // Requiring size > 1 keeps a lone "/" intact.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}
}

std::string webAddress(const std::string& key, const std::string& value, bool originOnly)
{
    const GUniquePtr<GUri> uri(g_uri_parse(value.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri)
        return key + ": not a valid address: " + quoted(value);
    const std::string scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if (!host || !*host)
        return key + ": the address has no host: " + quoted(value);
    if (scheme == "http") {
        if (!isLoopbackHost(host))
            return key + ": plain http is allowed only for loopback hosts, use https: " + quoted(value);
    } else if (scheme != "https") {
        return key + ": must be an https address: " + quoted(value);
    }
    if (originOnly) {
        const std::string path = g_uri_get_path(uri.get());
        if (!path.empty() || g_uri_get_query(uri.get()) || g_uri_get_fragment(uri.get()))
            return key + ": must be an origin (scheme and host, no path or trailing slash): " + quoted(value);
    }
    return {};
}

std::string removableFolder(const std::string& key, const std::string& value)
{
    if (value.empty())
        return key + ": is empty";
    const std::filesystem::path path(value);
    if (!path.is_absolute())
        return key + ": must be an absolute path: " + quoted(value);
    // Normalising first means "/usr/.." is also caught as the root. Stripping trailing slashes
    // makes "/home/u/" compare equal to "/home/u".
    const auto normal = withoutTrailingSlashes(path.lexically_normal().string());
    if (normal == "/")
        return key + ": refusing the root folder " + quoted(value);
    // Only the home folder itself is refused; folders inside it pass.
    const auto home = withoutTrailingSlashes(std::filesystem::path(Glib::get_home_dir()).lexically_normal().string());
    if (normal == home)
        return key + ": refusing the home folder " + quoted(value);
    return {};
}

std::string uuid(const std::string& key, const std::string& value)
{
    if (!hasUuidForm(value, false))
        // Client keys are secrets: the value stays out of the message.
        return key + ": must be a UUID of 36 characters (8-4-4-4-12 hexadecimal digits)";
    return {};
}

std::string profileIdentifier(const std::string& key, const std::string& value)
{
    const std::string_view prefix = "BRAVINE.";
    // The part after the prefix is checked uppercase-only, so a lower-case a-f is refused.
    if (!value.starts_with(prefix) || !hasUuidForm(std::string_view(value).substr(prefix.size()), true))
        return key + ": must be \"BRAVINE.\" followed by an uppercase UUID: " + quoted(value);
    return {};
}

std::string byteCount(const std::string& key, const std::string& value, std::size_t count)
{
    // Counted in bytes, so a multibyte UTF-8 character counts more than once.
    if (value.size() != count)
        return key + ": must be exactly " + std::to_string(count) + " bytes long, not " + std::to_string(value.size());
    return {};
}

std::string decimalDigits(const std::string& key, const std::string& value, std::size_t count)
{
    const bool digitsOnly = std::all_of(value.begin(), value.end(), [](char c) { return g_ascii_isdigit(c); });
    // An empty value fails for any count above zero.
    if (value.size() != count || !digitsOnly)
        return key + ": must be exactly " + std::to_string(count) + " decimal digits";
    return {};
}

std::string plainText(const std::string& key, const std::string& value)
{
    if (value.empty())
        return key + ": is empty";
    const bool hasControl
        = std::any_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (hasControl)
        return key + ": must not hold control characters";
    return {};
}

std::string boolean(const std::string& key, const std::string& value)
{
    // Case counts, so "True" is refused.
    if (value != "true" && value != "false")
        return key + ": must be true or false: " + quoted(value);
    return {};
}

std::string hostList(const std::string& key, const std::string& value)
{
    return AllowedHosts::check(key, value);
}
}
