#pragma once

#include <functional>

// The main thread's queue: work handed over from any thread runs later on the
// default main context, in the order it was queued. (Work the main thread
// defers for an object of its own binds to that object instead:
// Glib::signal_idle().connect_once(sigc::mem_fun(...)).)
namespace MainQueue {
void post(std::function<void()> task);
}
