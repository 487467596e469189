#pragma once

#include "WebEngine.h"

#include <functional>

// The application's delegate: its termination hook clears what the exam left
// behind, and does nothing else.
class AppDelegate {
public:
    // The engine is created lazily by the application; the delegate asks for
    // it only when the application ends.
    explicit AppDelegate(std::function<const WebEngine&()> engine) : engine_(std::move(engine)) { }

    void applicationWillTerminate();

private:
    std::function<const WebEngine&()> engine_;
};
