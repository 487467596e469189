#include "X11RunningApplicationSource.h"

#include "DesktopEntryName.h"
#include "Diagnostics.h"
#include "SystemdAppScope.h"
#include "X11ClientPid.h"
#include "X11ErrorTrap.h"
#include "X11WindowProperties.h"

#include <algorithm>
#include <limits>
#include <gdk/gdk.h>
#include <gdk/x11/gdkx.h>
#include <unistd.h>

namespace {
// The identifiers the keep lists know the platform's desktop and dock by.
constexpr const char* kDesktopIdentifier = "com.apple.finder";
constexpr const char* kDockIdentifier = "com.apple.dock";

struct ClientWindow {
    Window window = None;
    std::optional<int> pid;
    std::optional<std::string> gtkApplicationId;
    std::optional<std::string> windowClass;
    std::vector<std::string> types;
};

ClientWindow describe(Display* display, Window window)
{
    ClientWindow client;
    client.window = window;
    auto pid = X11WindowProperties::cardinal(display, window, "_NET_WM_PID");
    if (pid && *pid > 0 && *pid <= static_cast<unsigned long>(std::numeric_limits<int>::max()))
        client.pid = static_cast<int>(*pid);
    else
        client.pid = x11ClientPid(display, window);
    client.gtkApplicationId = X11WindowProperties::text(display, window, "_GTK_APPLICATION_ID");
    client.windowClass = X11WindowProperties::windowClass(display, window);
    client.types = X11WindowProperties::atomNames(display, window, "_NET_WM_WINDOW_TYPE");
    return client;
}

bool anyHasType(const std::vector<ClientWindow>& windows, const std::string& type)
{
    return std::any_of(windows.begin(), windows.end(), [&](const ClientWindow& window) {
        return std::find(window.types.begin(), window.types.end(), type) != window.types.end();
    });
}

template<typename Member>
std::optional<std::string> firstOf(const std::vector<ClientWindow>& windows, Member member)
{
    for (const auto& window : windows)
        if (window.*member)
            return window.*member;
    return std::nullopt;
}

RunningApplication makeApplication(int pid, const std::vector<ClientWindow>& windows)
{
    RunningApplication application;
    application.pid = pid;
    application.isCurrentApplication = pid != 0 && pid == static_cast<int>(getpid());
    for (const auto& window : windows)
        application.windows.push_back(window.window);

    const auto windowClass = firstOf(windows, &ClientWindow::windowClass);
    auto identifier = firstOf(windows, &ClientWindow::gtkApplicationId);
    if (!identifier)
        identifier = SystemdAppScope::applicationIdOfProcess(pid);
    if (!identifier)
        identifier = windowClass;
    application.localizedName = identifier ? desktopEntryName(*identifier) : std::nullopt;
    if (!application.localizedName)
        application.localizedName = windowClass;

    if (anyHasType(windows, "_NET_WM_WINDOW_TYPE_DESKTOP"))
        identifier = kDesktopIdentifier;
    else if (anyHasType(windows, "_NET_WM_WINDOW_TYPE_DOCK"))
        identifier = kDockIdentifier;
    application.bundleIdentifier = identifier;
    return application;
}

// The display GTK draws on when it is X11; no display when GTK runs on
// something else; DISPLAY when GTK is not up (tools, tests).
X11DisplayPtr openDisplay()
{
    if (GdkDisplay* gdkDisplay = gdk_display_get_default()) {
        if (!GDK_IS_X11_DISPLAY(gdkDisplay))
            return nullptr;
        return X11DisplayPtr(XOpenDisplay(gdk_display_get_name(gdkDisplay)));
    }
    return X11DisplayPtr(XOpenDisplay(nullptr));
}
}

_XDisplay* X11RunningApplicationSource::display()
{
    if (!connectionTried_) {
        connectionTried_ = true;
        display_ = openDisplay();
        if (!display_)
            writeDiagnosticLine("No X11 display: other running applications cannot be listed or closed.");
    }
    return display_.get();
}

std::vector<RunningApplication> X11RunningApplicationSource::runningApplications()
{
    Display* display = this->display();
    if (!display)
        return {};
    X11ErrorTrap trap(display);

    // One group per process, in the order of each process's first window. A
    // window whose process is unknown stands alone.
    std::vector<std::pair<int, std::vector<ClientWindow>>> groups;
    for (Window window : X11WindowProperties::windows(display, DefaultRootWindow(display), "_NET_CLIENT_LIST")) {
        auto client = describe(display, window);
        const int pid = client.pid.value_or(0);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return pid != 0 && entry.first == pid; });
        if (group == groups.end())
            groups.push_back({pid, {std::move(client)}});
        else
            group->second.push_back(std::move(client));
    }

    std::vector<RunningApplication> applications;
    for (const auto& [pid, windows] : groups)
        applications.push_back(makeApplication(pid, windows));
    return applications;
}

void X11RunningApplicationSource::terminate(const RunningApplication& application)
{
    Display* display = this->display();
    if (!display || application.windows.empty())
        return;
    X11ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    const Atom closeWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    for (Window window : application.windows) {
        // The window manager closes it as its close button would: clients
        // that take WM_DELETE_WINDOW are asked and may decline.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = closeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2; // source: a direct request on the user's behalf
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }
    XFlush(display);
}
