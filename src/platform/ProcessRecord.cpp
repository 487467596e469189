/*
 * Reads a process's kernel records under /proc/PID (the exe link, the raw environ bytes and the
 * stat line) and turns any failure into an absent result, never an empty one. parent hands the
 * stat text to parentFromStat, and startingEnvironment hands the environ text to splitEnvironment.
 * Both parsers work on plain strings, so they can be given any text.
 */
#include "ProcessRecord.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace ProcessRecord {
namespace {
std::filesystem::path procFile(pid_t pid, const char* name)
{
    return std::filesystem::path("/proc") / std::to_string(pid) / name;
}

std::optional<std::string> readAll(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Reading to the end always sets eof, so only bad() marks a failed read.
    if (stream.bad())
        return std::nullopt;
    return text;
}
}

std::optional<std::filesystem::path> executable(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    std::error_code error;
    auto target = std::filesystem::read_symlink(procFile(pid, "exe"), error);
    if (error)
        return std::nullopt;
    return target;
}

std::optional<std::vector<std::string>> startingEnvironment(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    // Unreadable (another user's process) opens but reads nothing on some
    // kernels and fails on others: both are "not known", never "empty".
    std::error_code error;
    if (!std::filesystem::exists(procFile(pid, "environ"), error))
        return std::nullopt;
    const auto text = readAll(procFile(pid, "environ"));
    if (!text)
        return std::nullopt;
    return splitEnvironment(*text);
}

std::optional<pid_t> parent(pid_t pid)
{
    if (pid <= 0)
        return std::nullopt;
    const auto text = readAll(procFile(pid, "stat"));
    return text ? parentFromStat(*text) : std::nullopt;
}

std::optional<pid_t> parentFromStat(std::string_view stat)
{
    // The command name ends at the last ')'; what follows is " S PPID ...".
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    auto rest = stat.substr(nameEnd + 1);
    // Expects a space, a one-letter state and another space. For "42 (a b) c) S 7 0", the text
    // after the last ')' is " S 7 0", which leaves "7 0".
    if (rest.size() < 3 || rest[0] != ' ' || rest[2] != ' ')
        return std::nullopt;
    rest.remove_prefix(3);
    pid_t parentPid = 0;
    const auto [end, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), parentPid);
    // The number must be followed by a space or the end of the text, so "7x" is rejected.
    if (problem != std::errc() || end == rest.data() || (end != rest.data() + rest.size() && *end != ' '))
        return std::nullopt;
    return parentPid;
}

std::vector<std::string> splitEnvironment(std::string_view environ)
{
    std::vector<std::string> entries;
    while (!environ.empty()) {
        const auto end = environ.find('\0');
        const auto entry = environ.substr(0, end);
        // Empty entries, such as the one after a trailing NUL, are skipped: "A=1\0B=2\0" gives two
        // entries.
        if (!entry.empty())
            entries.emplace_back(entry);
        if (end == std::string_view::npos)
            break;
        environ.remove_prefix(end + 1);
    }
    return entries;
}

}
