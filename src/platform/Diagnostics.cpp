#include "Diagnostics.h"

#include <cstdio>
#include <mutex>

void writeDiagnosticLine(std::string_view line)
{
    // Background work (the version reply, the profile check) writes lines too.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
