#pragma once

#include "RunningApplications.h"
#include "X11Handles.h"

// The running applications of an X11 desktop: the window manager's client
// list, one application per process, the process as the display server
// tells it (XRes; _NET_WM_PID only when the server cannot tell). Identifier:
// _GTK_APPLICATION_ID, else the application id of the process's systemd
// unit, else the WM_CLASS class; desktop and dock windows stand for the
// platform's own file manager and dock; this application's identifier only
// for a process that runs this very program. Name: the Name of that id's
// desktop entry, else the WM_CLASS class.
// The quit request is _NET_CLOSE_WINDOW for each of the application's windows.
// Without an X11 display (a Wayland session) there is no window list: it
// reports no applications and says so once. Keep one for the application's
// run; main thread only.
class X11RunningApplicationSource final : public RunningApplicationSource {
public:
    std::vector<RunningApplication> runningApplications() override;
    void terminate(const RunningApplication& application) override;
    std::optional<RunningApplication> activeApplication() override;
    std::vector<RunningApplication> applicationsBypassingTheWindowManager() override;

private:
    // Connects on first use; null without an X11 display.
    _XDisplay* display();

    X11DisplayPtr display_;
    bool connectionTried_ = false;
};
