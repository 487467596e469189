#pragma once

#include <glib.h>
#include <map>
#include <string>

// What this process holds at one moment, read from /proc/self.
struct ProcessStats {
    long rssKiB = 0;
    // The peak resident set size since the process started (VmHWM).
    long peakRssKiB = 0;
    int threads = 0;
    int fileDescriptors = 0;
    // Sources attached to the default main context: timers, idles, watches.
    int mainContextSources = 0;

    static ProcessStats now();
    std::string json() const;
};

// What each open file descriptor of this process refers to.
std::map<int, std::string> openFileDescriptors();

// Sources attached (and not destroyed) on the context. Source ids are handed
// out in increasing order per context, so every live one is below the id a
// fresh probe gets.
int countAttachedSources(GMainContext* context);
