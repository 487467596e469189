#pragma once

#include "WindowList.h"

#include <functional>
#include <gtkmm/application.h>
#include <string>

// The application object: its run loop, its window list and the one way out.
// terminate() runs the will-terminate handler exactly once, takes down any
// open alert and ends the run loop. SIGTERM, SIGINT and SIGHUP are terminate
// requests too. Closing the last window does not end the application.
class DesktopApplication {
public:
    explicit DesktopApplication(const std::string& applicationId);
    ~DesktopApplication();
    DesktopApplication(const DesktopApplication&) = delete;
    DesktopApplication& operator=(const DesktopApplication&) = delete;

    void setWillTerminateHandler(std::function<void()> handler) { willTerminate_ = std::move(handler); }
    // onLaunch runs once the toolkit is up: it opens the first window.
    // Returns the process's exit status.
    int run(std::function<void()> onLaunch);
    void terminate();
    bool isTerminating() const { return terminating_; }

    // Adds a window to the application and the window list.
    void adoptWindow(const std::shared_ptr<Gtk::Window>& window);
    WindowList& windows() { return windows_; }
    const Glib::RefPtr<Gtk::Application>& gtkApplication() const { return application_; }

private:
    Glib::RefPtr<Gtk::Application> application_;
    WindowList windows_;
    std::function<void()> willTerminate_;
    bool terminating_ = false;
    std::vector<unsigned int> signalSources_;
};
