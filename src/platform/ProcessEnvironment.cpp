#include "ProcessEnvironment.h"

#include "Diagnostics.h"
#include "UnsafeEnvironment.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ProcessEnvironment {

void dropUnsafeVariables(char** argv)
{
    auto split = UnsafeEnvironment::split(environ);
    if (split.removed.empty())
        return;
    for (const auto& name : split.removed)
        writeDiagnosticLine("Removed from the environment: " + name);

    // A library the loader preloaded is already in this process: only a
    // fresh start is free of it.
    std::vector<char*> clean;
    for (auto& entry : split.kept)
        clean.push_back(entry.data());
    clean.push_back(nullptr);
    execve("/proc/self/exe", argv, clean.data());

    for (const auto& name : split.removed)
        unsetenv(name.c_str());
}
}
