/*
 * Turns the service options into the version endpoint's answer, choosing by reply mode. The two
 * config modes build the same JSON list of setting key/value pairs and differ only in the version
 * they report. The other modes send fixed bodies, read a fixture file or send nothing. nextVersion
 * makes the "outdated" version by incrementing the last run of digits as decimal text.
 */
#include "VersionReply.h"

#include <glib.h>
#include <nlohmann/json.hpp>

namespace {
constexpr const char* kJSON = "application/json";
}

VersionReply::VersionReply(const ExamServiceOptions& options)
    : mode_(options.versionReply)
    , file_(options.versionReplyFile)
    , currentVersion_(options.currentVersion)
    , requiredVersion_(options.requiredVersion)
{
}

std::optional<HttpReply> VersionReply::reply(std::uint16_t port) const
{
    switch (mode_) {
    case VersionReplyMode::Current:
        // An explicit required version wins over the current one, so the update check can be shown
        // any version while still "current".
        return versionConfig(requiredVersion_.value_or(currentVersion_), port);
    case VersionReplyMode::Outdated:
        // With no required version, one step past the current version, e.g. 1.0.0 becomes 1.0.1.
        return versionConfig(requiredVersion_.value_or(nextVersion(currentVersion_)), port);
    case VersionReplyMode::NoData:
        return HttpReply {200, kJSON, R"({"message":"ok"})"};
    case VersionReplyMode::NotJson:
        return HttpReply {200, "text/html; charset=utf-8", "<html>not json</html>"};
    case VersionReplyMode::Status500:
        return HttpReply {500, kJSON, R"({"error":"internal"})"};
    case VersionReplyMode::Hang:
        // No reply at all; the caller is left to hold the request open.
        return std::nullopt;
    case VersionReplyMode::File:
        return fileContents();
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

std::string VersionReply::nextVersion(std::string_view version)
{
    // Trace "1.0.9": last digit at index 4 and first digit also 4, so "9" becomes "10" and the
    // result is "1.0.10". Text after the digits is kept: "2.99-rc" gives "2.100-rc". A version
    // with no digit, such as "dev", gets ".1" appended.
    const auto lastDigit = version.find_last_of("0123456789");
    if (lastDigit == std::string_view::npos)
        return std::string(version) + ".1";
    auto firstDigit = lastDigit;
    while (firstDigit > 0 && g_ascii_isdigit(version[firstDigit - 1]))
        --firstDigit;

    // Add one by hand so a component of any length carries correctly.
    std::string number(version.substr(firstDigit, lastDigit - firstDigit + 1));
    auto position = number.size();
    // Trailing nines become zeros; if every digit was a nine, a leading '1' is inserted, so "99"
    // becomes "100".
    while (position > 0 && number[position - 1] == '9')
        number[--position] = '0';
    if (position == 0)
        number.insert(number.begin(), '1');
    else
        ++number[position - 1];

    return std::string(version.substr(0, firstDigit)) + number + std::string(version.substr(lastDigit + 1));
}

HttpReply VersionReply::versionConfig(const std::string& version, std::uint16_t port) const
{
    // The download address uses the port the service actually listens on, so it leads back to this
    // process.
    const std::string download = "http://127.0.0.1:" + std::to_string(port) + "/download/korvalis.deb";
    const nlohmann::json body = {
        {"data",
         {
             {{"settingKey", "macVersion"}, {"settingValue", version}},
             {{"settingKey", "macDownload"}, {"settingValue", download}},
         }},
    };
    return HttpReply {200, kJSON, body.dump()};
}

HttpReply VersionReply::fileContents() const
{
    g_autofree char* contents = nullptr;
    gsize length = 0;
    g_autoptr(GError) error = nullptr;
    // On failure GLib sets error, so error->message is available in this branch.
    if (!g_file_get_contents(file_.c_str(), &contents, &length, &error)) {
        // A fixture problem, not a reply mode: make it loud rather than
        // letting a test mistake it for the status-500 case.
        g_printerr("cannot read %s: %s\n", file_.c_str(), error->message);
        return HttpReply {503, "text/plain; charset=utf-8", "version reply file unreadable\n"};
    }
    return HttpReply {200, kJSON, std::string(contents, length)};
}
