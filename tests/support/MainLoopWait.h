#pragma once

#include <chrono>
#include <functional>

// Runs the default main context until the condition holds or the time is up;
// returns whether it holds. Tests wait on this instead of sleeping.
bool runMainLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Runs the main context for a while: for checking that something does NOT
// happen within a reasonable time.
void runMainLoopFor(std::chrono::milliseconds duration);
// Returns once everything already queued on the main context, idle work
// included, has run; false when that did not happen in time.
bool drainMainLoop(std::chrono::milliseconds timeout = std::chrono::seconds(20));
