#include "DownloadFileName.h"

#include "GLibOwnership.h"

#include <array>
#include <optional>
#include <utility>

namespace {
// Whole media types, letter case included: a type with a parameter such as
// a charset matches no row and gets the default.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kExtensions {{
    {"application/pdf", "pdf"},
    {"text/plain", "txt"},
    {"image/jpeg", "jpg"},
    {"image/png", "png"},
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
    {"application/msword", "doc"},
}};
constexpr std::string_view kDefaultExtension = "docx";

// The last segment of the address's path (a trailing slash ignored), percent
// escapes decoded (so it may hold any byte); absent when the address does not
// parse.
std::optional<std::string> lastPathComponent(std::string_view address)
{
    const std::string terminated(address);
    // Split, not parsed: parsing would resolve "." and ".." segments and so
    // hide what the page asked for.
    GUniquePtr<gchar> scheme;
    GUniquePtr<gchar> rawPath;
    gchar* schemeOut = nullptr;
    gchar* pathOut = nullptr;
    const bool split = g_uri_split(terminated.c_str(), G_URI_FLAGS_ENCODED, &schemeOut, nullptr, nullptr, nullptr,
                                   &pathOut, nullptr, nullptr, nullptr);
    scheme.reset(schemeOut);
    rawPath.reset(pathOut);
    if (!split || !scheme)
        return std::nullopt;
    std::string_view path = rawPath.get();
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);

    GUniqueOutPtr<GError> decodeError;
    const GUniquePtr<GBytes> bytes(
        g_uri_unescape_bytes(segment.data(), static_cast<gssize>(segment.size()), nullptr, decodeError.outPtr()));
    if (!bytes)
        return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data ? data : "", size);
}

// Separators and NUL from a decoded escape must not reach the file system.
std::string withoutSeparators(std::string name)
{
    for (char& character : name) {
        if (character == '/' || character == '\\' || character == '\0')
            character = '_';
    }
    return name;
}
}

std::string DownloadFileName::make(std::string_view blobAddress, std::string_view mimeType, GDateTime* now)
{
    return namePart(blobAddress, now) + "." + extensionFor(mimeType);
}

std::string DownloadFileName::namePart(std::string_view blobAddress, GDateTime* now)
{
    const auto component = lastPathComponent(blobAddress);
    if (!component || component->empty())
        return fallbackName(now);
    const std::string bytes = withoutSeparators(component->substr(0, component->find('?')));
    // A name on disk is text; undecodable bytes become replacement characters.
    const GUniquePtr<gchar> valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
    const std::string name = valid.get();
    if (name == "." || name == "..")
        return fallbackName(now);
    return name;
}

std::string DownloadFileName::extensionFor(std::string_view mimeType)
{
    for (const auto& [type, extension] : kExtensions) {
        if (type == mimeType)
            return std::string(extension);
    }
    return std::string(kDefaultExtension);
}

std::string DownloadFileName::fallbackName(GDateTime* now)
{
    // Gregorian calendar and ASCII digits whatever the locale, so that names
    // sort by time.
    const GUniquePtr<gchar> stamp(g_date_time_format(now, "%Y%m%d_%H%M%S"));
    return "indirilen_dosya" + std::string(stamp ? stamp.get() : "");
}
