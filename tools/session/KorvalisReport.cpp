/*
 * Builds the two report lines and reads them back: feed keeps bytes in pending_ until a newline
 * completes a line, then takeLine stores that line's number, and a later line of the same kind
 * replaces the earlier value.
 */
#include "KorvalisReport.h"

#include <charconv>

namespace {
std::optional<int> numberAfter(std::string_view line, std::string_view prefix)
{
    if (!line.starts_with(prefix))
        return std::nullopt;
    line.remove_prefix(prefix.size());
    int value = 0;
    const auto [end, problem] = std::from_chars(line.data(), line.data() + line.size(), value);
    // Rejects an empty number, trailing text such as "ended 3x", a value too big for int, and a
    // negative one like "ended -5".
    if (problem != std::errc() || end != line.data() + line.size() || line.empty() || value < 0)
        return std::nullopt;
    return value;
}
}

std::string KorvalisReport::startedLine(pid_t innerSession)
{
    return "started " + std::to_string(innerSession) + "\n";
}

std::string KorvalisReport::endedLine(int status)
{
    return "ended " + std::to_string(status) + "\n";
}

void KorvalisReport::feed(std::string_view bytes)
{
    pending_.append(bytes);
    // A line split across two feed calls waits in pending_ until its newline arrives.
    for (std::size_t newline; (newline = pending_.find('\n')) != std::string::npos;) {
        takeLine(std::string_view(pending_).substr(0, newline));
        pending_.erase(0, newline + 1);
    }
}

void KorvalisReport::takeLine(std::string_view line)
{
    // A "started 0" line is ignored, because the pid must be positive.
    if (auto pid = numberAfter(line, "started "); pid && *pid > 0)
        innerSession_ = *pid;
    else if (auto status = numberAfter(line, "ended "))
        korvalisStatus_ = *status;
}
