#pragma once

#include <optional>
#include <string>
#include <vector>

// One running application as the desktop reports it: a process with one or
// more windows.
struct RunningApplication {
    int pid = 0; // 0 when the desktop could not tell
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> localizedName;
    bool isCurrentApplication = false;
    // The source's own handles for the application's windows (X11 window
    // ids); terminate() acts on these. Fakes may leave them empty.
    std::vector<unsigned long> windows;
    // Its windows bypass the window manager (override-redirect): no window
    // list names them, and the quit request goes to the windows themselves.
    bool bypassesWindowManager = false;
};

// The machine's running applications. Main thread only.
class RunningApplicationSource {
public:
    virtual ~RunningApplicationSource() = default;
    // A snapshot, in the order the desktop reports them.
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // A polite quit request: the application may refuse or ignore it, and
    // nothing waits for it to go away.
    virtual void terminate(const RunningApplication& application) = 0;

    // The application whose window the desktop has made active; absent when
    // none is, or the desktop cannot tell.
    virtual std::optional<RunningApplication> activeApplication() { return std::nullopt; }
    // Other applications with windows on screen that bypass the window
    // manager (overlays drawn over everything), not the window manager's,
    // the display server's or an input method's own.
    virtual std::vector<RunningApplication> applicationsBypassingTheWindowManager() { return {}; }
};
