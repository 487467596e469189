/*
 * Runs the action from a main-context timeout that returns true to stay connected; the destructor
 * disconnects it before the captured this dies.
 */
#include "RepeatingTimer.h"

#include <glibmm/main.h>

RepeatingTimer::RepeatingTimer(double intervalSeconds, std::function<void()> action)
    : intervalSeconds_(intervalSeconds)
    , action_(std::move(action))
{
    // Truncated to whole milliseconds: 0.0155 s becomes 15 ms.
    const auto milliseconds = static_cast<unsigned int>(intervalSeconds * 1000.0);
    connection_ = Glib::signal_timeout().connect(
        [this] {
            action_();
            return true;
        },
        milliseconds);
}

RepeatingTimer::~RepeatingTimer()
{
    invalidate();
}

void RepeatingTimer::fire()
{
    action_();
}

void RepeatingTimer::invalidate()
{
    connection_.disconnect();
}
