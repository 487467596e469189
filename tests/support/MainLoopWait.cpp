/*
 * Spins GLib's default main context by hand, one non-blocking iteration at a time. It stops when a
 * condition holds, when the deadline passes, or, for drainMainLoop, when a lowest-priority marker
 * callback has run.
 */
#include "MainLoopWait.h"

#include <glib.h>
#include <thread>

bool runMainLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The iteration does not block. When nothing was dispatched, a 5 ms sleep keeps the loop
        // from spinning the CPU.
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void runMainLoopFor(std::chrono::milliseconds duration)
{
    // The condition never holds, so this always runs the whole duration.
    runMainLoopUntil([] { return false; }, duration);
}

bool drainMainLoop(std::chrono::milliseconds timeout)
{
    bool drained = false;
    // Lowest priority: it runs after every idle callback queued before it.
    g_idle_add_full(
        G_PRIORITY_LOW,
        +[](gpointer data) {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &drained, nullptr);
    return runMainLoopUntil([&] { return drained; }, timeout);
}
