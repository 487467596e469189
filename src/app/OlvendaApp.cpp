/*
 * Owns the settings, application, alert presenter and running-application source for the run, and
 * builds the engine, maintenance task, session policy and exam services on first use. run() opens
 * the main window with the gate view; the callbacks that gateServices() builds fresh check the
 * profile, close other programs, advance the restore counter, clear saved state and open the exam
 * window. The delegate's termination hook asks for the engine, so it creates the engine if nothing
 * has yet.
 */
#include "OlvendaApp.h"

#include "ApplicationCloser.h"
#include "BundleInfo.h"
#include "ContentView.h"
#include "ExamWindowOpener.h"
#include "FirstView.h"
#include "InspectorKeys.h"
#include "PlatformSerialNumber.h"
#include "ProfileCheck.h"
#include "RestoreCounter.h"
#include "SavedStateCleanup.h"
#include "SessionDetection.h"
#include "UserFolders.h"
#include "X11RunningApplicationSource.h"

#include <gtkmm/window.h>

// Members start in declaration order, so application_ exists before alerts_ and
// inspectorKeysRefused_ use it; the lambdas here capture this and hold only while this object
// lives.
OlvendaApp::OlvendaApp(Settings settings)
    : settings_(std::move(settings))
    , appDelegate([this]() -> const WebEngine& { return engine(); })
    , application_(BundleInfo::kBundleIdentifier)
    , alerts_(std::make_shared<GtkAlertPresenter>([this] { return application_.windows().lastWindow(); },
                                                  &InspectorKeys::isInspectorKey))
    , inspectorKeysRefused_(InspectorKeys::refuseIn(application_))
    , runningApplications_(std::make_unique<X11RunningApplicationSource>())
{
    application_.setWillTerminateHandler([this] { appDelegate.applicationWillTerminate(); });
}

OlvendaApp::~OlvendaApp() = default;

int OlvendaApp::run()
{
    return application_.run([this] { openMainWindow(); });
}

PeriodicTaskManager& OlvendaApp::periodicTaskManager()
{
    // Created once; the manager makes its timer in its constructor, so this first call starts the
    // 600-second cycle.
    if (!taskManager)
        taskManager = std::make_unique<PeriodicTaskManager>(UserFolders::savedStateDirectory());
    return *taskManager;
}

const WebEngine& OlvendaApp::engine()
{
    // The first call may be the delegate's at termination; every later call returns the same
    // engine.
    if (!engine_)
        engine_ = std::make_unique<WebEngine>();
    return *engine_;
}

GateServices OlvendaApp::gateServices()
{
    return GateServices{
        application_,
        settings_,
        *alerts_,
        BundleInfo::current(),
        [this] { return ProfileCheck::checkProfile(settings_); },
        [this] {
            // The application ends only through this callback, which the closer is handed.
            ApplicationCloser::confirmClosingApplications(*runningApplications_, *alerts_, BundleInfo::current(),
                                                          [this] { application_.terminate(); });
        },
        [] { RestoreCounter::readRestoreCount(RestoreCounter::fileIn(UserFolders::savedStateDirectory())); },
        [] { SavedStateCleanup::forceDeleteSavedStateDirectory(UserFolders::savedStateDirectory()); },
        [this] { openExamWindow(); },
        sessionPolicy(),
    };
}

ExamServices& OlvendaApp::examServices()
{
    // Built on the first exam window and kept, so every later exam window shares the same session,
    // engine and alert presenter.
    if (!examServices_) {
        examServices_ = std::make_unique<ExamServices>(ExamServices{
            application_,
            examSession_,
            settings_,
            engine(),
            alerts_,
            BundleInfo::current(),
            GuardChecks{
                // Runs on the guard's own thread, with settings of its own.
                [settings = settings_](GCancellable* cancellable) {
                    return ProfileCheck::isProfileInstalled(settings, cancellable);
                },
                [this] { return ApplicationCloser::terminateOtherApplications(*runningApplications_); },
            },
            downloadDesktop(),
            [] { return PlatformSerialNumber::read(); },
            PositionRule::systemRandom(),
            runningApplications_.get(),
        });
    }
    return *examServices_;
}

const SessionPolicy& OlvendaApp::sessionPolicy()
{
    // Detected once and combined with the setting that allows an unguarded session.
    if (!sessionPolicy_)
        sessionPolicy_ = SessionPolicy::forSession(SessionDetection::detect().kind, settings_.unguardedSessionAllowed());
    return *sessionPolicy_;
}

DownloadDesktop OlvendaApp::downloadDesktop()
{
    auto desktop = DownloadDesktop::standard(alerts_);
    // "Aç" on the document alert then only closes the alert.
    if (!sessionPolicy().startsOtherPrograms)
        desktop.showInFileViewer = nullptr;
    return desktop;
}

void OlvendaApp::openMainWindow()
{
    auto window = std::make_shared<Gtk::Window>();
    window->set_title("Korvalis'A Hoşgeldiniz");
    // Building the main window's content starts the maintenance task.
    periodicTaskManager();
    // The gate view gets its own GateServices; its open-exam callback leads to openExamWindow
    // below.
    window->set_child(*Gtk::make_managed<FirstView>(gateServices()));
    application_.adoptWindow(window);
    window->present();
}

// The opener drops the 20,20 origin and centres the window, using only the 640 by 480 size; the
// Miniaturizable bit is passed but not read.
void OlvendaApp::openExamWindow()
{
    ::openExamWindow(application_, "Korvalis", Titled | Closable | Miniaturizable | Resizable, {20, 20, 640, 480},
                     std::make_unique<ContentView>(examServices()));
}
