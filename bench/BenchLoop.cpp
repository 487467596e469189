/*
 * Runs the default GLib main context until a condition holds or a deadline passes; drain and
 * runFor are both waitUntil with a particular condition.
 */
#include "BenchLoop.h"

#include <glib.h>

namespace BenchLoop {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Wakes the blocking iteration now and then so the deadline is noticed
    // when nothing else happens.
    const guint wake = g_timeout_add(20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool held = condition();
    while (!held && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, TRUE);
        held = condition();
    }
    g_source_remove(wake);
    return held;
}

void drain()
{
    bool drained = false;
    // The marker's priority is below G_PRIORITY_LOW, so it is dispatched only when no ready source
    // has higher priority; drained then shows that the queued work ran first.
    g_idle_add_full(
        G_PRIORITY_LOW + 100,
        [](gpointer data) -> gboolean {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &drained, nullptr);
    waitUntil([&] { return drained; }, std::chrono::seconds(30));
}

void runFor(std::chrono::milliseconds duration)
{
    waitUntil([] { return false; }, duration);
}

double monotonicSeconds()
{
    return static_cast<double>(g_get_monotonic_time()) / 1e6;
}
}
