/*
 * Pulls an application id out of the text of a process's cgroup file by finding, in each line's
 * path, the innermost component shaped like an application's systemd unit. applicationIdOfProcess
 * reads /proc/<pid>/cgroup and hands its text to applicationIdFromCgroup, which walks each path
 * from its last component outward and tries each one with applicationIdFromUnit. That strips the
 * app- prefix, the unit suffix with its random part and the launcher, then unescapes \xNN and
 * checks UTF-8. The first component that passes gives the id.
 */
#include "SystemdAppScope.h"

#include <fstream>
#include <glib.h>
#include <sstream>
#include <vector>

namespace SystemdAppScope {
namespace {
// Gives 0 to 15 for a hex digit of either case, and nothing for any other character.
std::optional<char> hexDigitValue(char digit)
{
    const int value = g_ascii_xdigit_value(digit);
    return value < 0 ? std::nullopt : std::optional<char>(static_cast<char>(value));
}

// systemd-escape's \xNN; anything else stays as written.
std::string unescape(std::string_view escaped)
{
    std::string result;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        // Needs two characters after "\x", so a trailing "\x2" is copied as written; "a\x2db"
        // becomes "a-b".
        if (escaped.substr(i, 2) == "\\x" && i + 3 < escaped.size()) {
            const auto high = hexDigitValue(escaped[i + 2]);
            const auto low = hexDigitValue(escaped[i + 3]);
            if (high && low) {
                // For "2d": 2 << 4 | 13 = 45, which is '-'.
                result.push_back(static_cast<char>(*high << 4 | *low));
                // With the loop's own increment this steps over all four characters of the escape.
                i += 3;
                continue;
            }
        }
        result.push_back(escaped[i]);
    }
    return result;
}

bool removeSuffix(std::string_view& text, std::string_view suffix)
{
    if (!text.ends_with(suffix))
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

// Example: "app-gnome-org.example\x2dEditor-1234.scope" loses "app-", ".scope" and "-1234", then
// the launcher "gnome-", leaving "org.example\x2dEditor", which unescapes to "org.example-Editor".
std::optional<std::string> applicationIdFromUnit(std::string_view unit)
{
    if (!unit.starts_with("app-"))
        return std::nullopt;
    unit.remove_prefix(4);
    if (removeSuffix(unit, ".scope")) {
        // A scope must end in -<random>; without any '-' the component is not an application
        // scope.
        const auto random = unit.rfind('-');
        if (random == std::string_view::npos)
            return std::nullopt;
        unit = unit.substr(0, random);
    } else if (removeSuffix(unit, ".service")) {
        if (const auto random = unit.find('@'); random != std::string_view::npos)
            unit = unit.substr(0, random);
    } else {
        return std::nullopt;
    }
    // What is left is [<launcher>-]<id>; neither part holds a bare '-'.
    if (const auto launcher = unit.find('-'); launcher != std::string_view::npos)
        unit = unit.substr(launcher + 1);
    // Any '-' still left means more parts than [<launcher>-]<id>, so the name does not fit the
    // pattern.
    if (unit.empty() || unit.find('-') != std::string_view::npos)
        return std::nullopt;
    auto id = unescape(unit);
    // Escaped bytes can form sequences that are not UTF-8; such an id is rejected rather than
    // returned.
    if (!g_utf8_validate(id.data(), static_cast<gssize>(id.size()), nullptr))
        return std::nullopt;
    return id;
}
}

std::optional<std::string> applicationIdFromCgroup(std::string_view cgroupFile)
{
    std::istringstream lines{std::string(cgroupFile)};
    for (std::string line; std::getline(lines, line);) {
        // hierarchy:controllers:path; the path may itself hold ':'.
        const auto first = line.find(':');
        // Lines with fewer than two ':' are skipped.
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        std::string_view path = std::string_view(line).substr(second + 1);
        // The unit is the innermost app-… component; a service may nest
        // cgroups of its own below it.
        while (!path.empty()) {
            const auto slash = path.rfind('/');
            const auto component = slash == std::string_view::npos ? path : path.substr(slash + 1);
            if (auto id = applicationIdFromUnit(component))
                return id;
            // Drops the last component; a leading '/' ends the walk with an empty path.
            path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
        }
    }
    return std::nullopt;
}

std::optional<std::string> applicationIdOfProcess(int pid)
{
    if (pid <= 0)
        return std::nullopt;
    // A process that has gone away or cannot be read gives no id.
    std::ifstream file("/proc/" + std::to_string(pid) + "/cgroup");
    if (!file)
        return std::nullopt;
    std::ostringstream contents;
    contents << file.rdbuf();
    return applicationIdFromCgroup(contents.str());
}

}
