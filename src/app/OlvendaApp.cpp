#include "OlvendaApp.h"

#include "BundleInfo.h"
#include "FirstView.h"
#include "UserFolders.h"

#include <gtkmm/window.h>

OlvendaApp::OlvendaApp(Settings settings)
    : settings_(std::move(settings))
    , appDelegate([this]() -> const WebEngine& { return engine(); })
    , application_(BundleInfo::kBundleIdentifier)
{
    application_.setWillTerminateHandler([this] { appDelegate.applicationWillTerminate(); });
}

int OlvendaApp::run()
{
    return application_.run([this] { openMainWindow(); });
}

PeriodicTaskManager& OlvendaApp::periodicTaskManager()
{
    if (!taskManager)
        taskManager = std::make_unique<PeriodicTaskManager>(UserFolders::savedStateDirectory());
    return *taskManager;
}

const WebEngine& OlvendaApp::engine()
{
    if (!engine_)
        engine_ = std::make_unique<WebEngine>();
    return *engine_;
}

void OlvendaApp::openMainWindow()
{
    auto window = std::make_shared<Gtk::Window>();
    window->set_title("Korvalis'A Hoşgeldiniz");
    // Building the main window's content starts the maintenance task.
    periodicTaskManager();
    window->set_child(*Gtk::make_managed<FirstView>());
    application_.adoptWindow(window);
    window->present();
}
