#pragma once

#include "WindowList.h"

#include <functional>
#include <gtkmm/application.h>
#include <string>

// The application object: its run loop, its window list and the one way out.
// terminate() runs the will-terminate handler exactly once, takes down any
// open alert and ends the run loop. SIGTERM, SIGINT and SIGHUP are terminate
// requests too. Closing the last window does not end the application.
// One copy runs per session (on the session bus, when there is one): starting
// the application again brings the running copy's window back on screen, the
// desktop's way of reopening an application whose last window was closed.
class DesktopApplication {
public:
    explicit DesktopApplication(const std::string& applicationId);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    void setWillTerminateHandler(std::function<void()> handler) { willTerminate_ = std::move(handler); }
    // onLaunch runs once the toolkit is up: it opens the first window.
    // Returns the process's exit status; a second copy returns 0 at once.
    int run(std::function<void()> onLaunch);
    // Shows the newest of the application's windows again, closed or not.
    void reopen();
    void terminate();
    bool isTerminating() const { return terminating_; }

    // Adds a window to the application and the window list.
    void adoptWindow(const std::shared_ptr<Gtk::Window>& window);
    // Takes a window out of the application and destroys it.
    void forgetWindow(Gtk::Window* window);

    // Sees every key press in the application's windows before anything in
    // them does; returning true swallows the key. Monitors are never removed
    // and also watch windows adopted later.
    using KeyDownMonitor = std::function<bool(guint keyval, Gdk::ModifierType state)>;
    void installKeyDownMonitor(KeyDownMonitor monitor);
    // Reports every full-screen change of the application's windows: true when
    // a window entered full screen, false when one is leaving it.
    using FullScreenObserver = std::function<void(bool enteredFullScreen)>;
    void observeFullScreenChanges(FullScreenObserver observer);
    WindowList& windows() { return windows_; }
    const Glib::RefPtr<Gtk::Application>& gtkApplication() const { return application_; }

private:
    void attachKeyDownMonitor(Gtk::Window& window, const std::shared_ptr<KeyDownMonitor>& monitor);
    void attachFullScreenObserver(Gtk::Window& window, const std::shared_ptr<FullScreenObserver>& observer);

    Glib::RefPtr<Gtk::Application> application_;
    std::vector<std::shared_ptr<KeyDownMonitor>> keyDownMonitors_;
    std::vector<std::shared_ptr<FullScreenObserver>> fullScreenObservers_;
    WindowList windows_;
    std::function<void()> willTerminate_;
    bool terminating_ = false;
    std::vector<unsigned int> signalSources_;
};
