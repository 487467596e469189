#pragma once

#include "AppDelegate.h"
#include "DesktopApplication.h"
#include "PeriodicTaskManager.h"
#include "Settings.h"
#include "WebEngine.h"

#include <memory>

// The application type: owns the delegate and the maintenance task for the
// whole run, and opens the main window with the gate screen.
class OlvendaApp {
public:
    explicit OlvendaApp(Settings settings);
    OlvendaApp(const OlvendaApp&) = delete;
    OlvendaApp& operator=(const OlvendaApp&) = delete;

    // Runs the application loop; returns the exit status once a terminate
    // request has ended it.
    int run();

private:
    void openMainWindow();
    PeriodicTaskManager& periodicTaskManager();
    const WebEngine& engine();

    Settings settings_;
    AppDelegate appDelegate;
    std::unique_ptr<PeriodicTaskManager> taskManager;
    std::unique_ptr<WebEngine> engine_;
    DesktopApplication application_;
};
