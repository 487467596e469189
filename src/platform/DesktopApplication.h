#pragma once

#include "ScopedConnection.h"
#include "WindowList.h"

#include <functional>
#include <gtkmm/application.h>
#include <sigc++/signal.h>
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
    // Emitted once, when a terminate request is being carried out, after the
    // will-terminate handler.
    sigc::signal<void()>& signalTerminating() { return terminatingSignal_; }

    // Adds a window to the application and the window list.
    void adoptWindow(const std::shared_ptr<Gtk::Window>& window);
    // Takes a window out of the application and destroys it.
    void forgetWindow(Gtk::Window* window);

    // Sees every key press in the application's windows, also of windows
    // adopted later, before anything in them does; returning true swallows
    // the key. The monitor stays until the returned registration goes.
    using KeyDownMonitor = sigc::slot<bool(guint keyval, Gdk::ModifierType state)>;
    ScopedConnection installKeyDownMonitor(KeyDownMonitor monitor);
    // Reports every full-screen change of the application's windows: true when
    // a window entered full screen, false when one is leaving it. Until the
    // returned registration goes.
    using FullScreenObserver = sigc::slot<void(bool enteredFullScreen)>;
    ScopedConnection observeFullScreenChanges(FullScreenObserver observer);
    std::size_t keyDownMonitorCount() const { return keyPressed_.size(); }
    std::size_t fullScreenObserverCount() const { return fullScreenChanged_.size(); }
    WindowList& windows() { return windows_; }
    const Glib::RefPtr<Gtk::Application>& gtkApplication() const { return application_; }

private:
    // The first monitor that swallows a key ends its way through the others.
    struct FirstThatSwallows {
        using result_type = bool;
        template<typename Iterator>
        bool operator()(Iterator first, Iterator last) const
        {
            for (; first != last; ++first)
                if (*first)
                    return true;
            return false;
        }
    };

    Glib::RefPtr<Gtk::Application> application_;
    sigc::signal<bool(guint, Gdk::ModifierType)>::accumulated<FirstThatSwallows> keyPressed_;
    sigc::signal<void(bool)> fullScreenChanged_;
    sigc::signal<void()> terminatingSignal_;
    WindowList windows_;
    std::function<void()> willTerminate_;
    bool terminating_ = false;
    std::vector<unsigned int> signalSources_;
};
