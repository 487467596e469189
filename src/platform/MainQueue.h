#pragma once

#include <functional>

// The main thread's queue: work handed over from any thread runs later on the
// default main context, in the order it was queued.
namespace MainQueue {
void post(std::function<void()> task);
void postAfter(double seconds, std::function<void()> task);
}
