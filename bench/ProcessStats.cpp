/*
 * Reads a snapshot of this process from /proc/self: resident and peak memory and the thread count
 * parsed from the status text, open descriptors counted in the fd folder, and live main-context
 * sources found by probing ids. openFileDescriptors maps each descriptor to its link target,
 * leaving out the one the listing itself holds.
 */
#include "ProcessStats.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
long statusValue(const std::string& status, const std::string& key)
{
    // now() puts a newline before the text, so the search matches the key only at the start of a
    // line, the first line included.
    const auto start = status.find("\n" + key + ":");
    if (start == std::string::npos)
        return 0;
    // Skipping the key plus the newline and colon leaves, say, "\t  1234 kB", which stol reads as
    // 1234, passing over the leading blanks.
    return std::stol(status.substr(start + key.size() + 2));
}
}

ProcessStats ProcessStats::now()
{
    std::ifstream file("/proc/self/status");
    std::stringstream text;
    text << "\n" << file.rdbuf();
    const std::string status = text.str();

    ProcessStats stats;
    stats.rssKiB = statusValue(status, "VmRSS");
    stats.peakRssKiB = statusValue(status, "VmHWM");
    stats.threads = static_cast<int>(statusValue(status, "Threads"));
    int descriptors = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++descriptors;
    // The listing's own descriptor is not one of ours.
    stats.fileDescriptors = descriptors - 1;
    stats.mainContextSources = countAttachedSources(g_main_context_default());
    return stats;
}

std::string ProcessStats::json() const
{
    return "{\"rss_kib\": " + std::to_string(rssKiB) + ", \"peak_rss_kib\": " + std::to_string(peakRssKiB)
        + ", \"threads\": " + std::to_string(threads) + ", \"fds\": " + std::to_string(fileDescriptors)
        + ", \"sources\": " + std::to_string(mainContextSources) + "}";
}

int countAttachedSources(GMainContext* context)
{
    GSource* probe = g_idle_source_new();
    const guint probeId = g_source_attach(probe, context);
    g_source_destroy(probe);
    g_source_unref(probe);
    int count = 0;
    for (guint id = 1; id < probeId; ++id) {
        if (g_main_context_find_source_by_id(context, id))
            ++count;
    }
    return count;
}

std::map<int, std::string> openFileDescriptors()
{
    std::map<int, std::string> descriptors;
    std::error_code error;
    // The listing's own descriptor links to the fd folder under the numeric pid, not under self,
    // so that is the path matched.
    const std::string listing = "/proc/" + std::to_string(getpid()) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // The listing's own descriptor is not one of ours.
        if (!error && target == listing)
            continue;
        descriptors[std::stoi(entry.path().filename().string())] = error ? "?" : target.string();
    }
    return descriptors;
}
