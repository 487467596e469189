#pragma once

#include <chrono>
#include <functional>

// Main-loop waits for the harnesses: they block in the main context, so an
// event that completes a measurement is seen as soon as it is dispatched.
namespace BenchLoop {
// Runs the default main context until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
// Runs everything already queued on the main context, idle work included.
void drain();
// Runs the main context for a while.
void runFor(std::chrono::milliseconds duration);
double monotonicSeconds();
}
