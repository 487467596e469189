#pragma once

#include <functional>
#include <sigc++/connection.h>

// A repeating timer on the main context. It stops when this object goes
// away, so a timer never outlives the object whose member it calls.
class RepeatingTimer {
public:
    RepeatingTimer(double intervalSeconds, std::function<void()> action);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    double interval() const { return intervalSeconds_; }
    // Runs the action now, without moving the schedule.
    void fire();
    void invalidate();
    bool isValid() const { return connection_.connected(); }

private:
    double intervalSeconds_;
    std::function<void()> action_;
    sigc::connection connection_;
};
