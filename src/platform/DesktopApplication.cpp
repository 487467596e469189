#include "DesktopApplication.h"

#include "GtkAlertPresenter.h"

#include <csignal>
#include <gtkmm/eventcontrollerkey.h>
#include <glib-unix.h>

namespace {
gboolean onTerminateSignal(gpointer data)
{
    static_cast<DesktopApplication*>(data)->terminate();
    return G_SOURCE_CONTINUE;
}
}

DesktopApplication::DesktopApplication(const std::string& applicationId)
    // Unique on the session bus; without one GIO runs every copy on its own.
    : application_(Gtk::Application::create(applicationId, Gio::Application::Flags::DEFAULT_FLAGS))
{
}

DesktopApplication::~DesktopApplication()
{
    for (auto source : signalSources_)
        g_source_remove(source);
}

int DesktopApplication::run(std::function<void()> onLaunch)
{
    // g_unix_signal_add calls back on the main context, so the handler runs
    // in the same place as every other terminate request.
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        signalSources_.push_back(g_unix_signal_add(signal, onTerminateSignal, this));

    // The first activation launches; each later one comes from another copy
    // started meanwhile, which hands over to this one and ends.
    application_->signal_activate().connect([this, onLaunch = std::move(onLaunch), launched = false]() mutable {
        if (launched) {
            reopen();
            return;
        }
        launched = true;
        // Keeps the application alive while it has no window.
        application_->hold();
        onLaunch();
    });
    char programName[] = "korvalis";
    char* argv[] = {programName, nullptr};
    return application_->run(1, argv);
}

void DesktopApplication::terminate()
{
    if (terminating_)
        return;
    terminating_ = true;
    if (willTerminate_)
        willTerminate_();
    terminatingSignal_.emit();
    GtkAlertPresenter::dismissAll();
    application_->quit();
}

void DesktopApplication::reopen()
{
    const auto windows = windows_.allWindows();
    if (!windows.empty() && !terminating_)
        windows.back()->present();
}

void DesktopApplication::adoptWindow(const std::shared_ptr<Gtk::Window>& window)
{
    // Closing hides the window; the list keeps the object.
    window->set_hide_on_close(true);
    application_->add_window(*window);
    windows_.add(window);

    // The capture phase runs from the window down to the focused widget, so
    // the window sees the key before the web view does.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType state) { return keyPressed_.emit(keyval, state); }, false);
    window->add_controller(keys);
    window->property_fullscreened().signal_changed().connect(
        [this, window = window.get()] { fullScreenChanged_.emit(window->is_fullscreen()); });
}

void DesktopApplication::forgetWindow(Gtk::Window* window)
{
    application_->remove_window(*window);
    windows_.remove(window);
}

ScopedConnection DesktopApplication::installKeyDownMonitor(KeyDownMonitor monitor)
{
    return keyPressed_.connect(std::move(monitor));
}

ScopedConnection DesktopApplication::observeFullScreenChanges(FullScreenObserver observer)
{
    return fullScreenChanged_.connect(std::move(observer));
}
