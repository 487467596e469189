#pragma once

#include "AppDelegate.h"
#include "DesktopApplication.h"
#include "ExamServices.h"
#include "ExamSession.h"
#include "GateServices.h"
#include "GtkAlertPresenter.h"
#include "PeriodicTaskManager.h"
#include "RunningApplications.h"
#include "SessionPolicy.h"
#include "Settings.h"
#include "WebEngine.h"

#include <memory>
#include <optional>

// The application type: owns the delegate and the maintenance task for the
// whole run, opens the main window with the gate screen, and wires the
// gate's continue action to the exam window.
class OlvendaApp {
public:
    explicit OlvendaApp(Settings settings);
    ~OlvendaApp();
    OlvendaApp(const OlvendaApp&) = delete;
    OlvendaApp& operator=(const OlvendaApp&) = delete;

    // Runs the application loop; returns the exit status once a terminate
    // request has ended it.
    int run();

private:
    void openMainWindow();
    void openExamWindow();
    PeriodicTaskManager& periodicTaskManager();
    const WebEngine& engine();
    GateServices gateServices();
    ExamServices& examServices();
    // Known once the toolkit has started: detected on first use.
    const SessionPolicy& sessionPolicy();
    DownloadDesktop downloadDesktop();

    Settings settings_;
    // The run's exam: it outlives the windows, and every guard check with them.
    ExamSession examSession_;
    AppDelegate appDelegate;
    std::unique_ptr<PeriodicTaskManager> taskManager;
    std::unique_ptr<WebEngine> engine_;
    DesktopApplication application_;
    std::shared_ptr<GtkAlertPresenter> alerts_;
    ScopedConnection inspectorKeysRefused_;
    std::unique_ptr<RunningApplicationSource> runningApplications_;
    std::unique_ptr<ExamServices> examServices_;
    std::optional<SessionPolicy> sessionPolicy_;
};
