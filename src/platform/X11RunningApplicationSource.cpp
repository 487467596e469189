#include "X11RunningApplicationSource.h"

#include "BundleInfo.h"
#include "DesktopEntryName.h"
#include "Diagnostics.h"
#include "SystemdAppScope.h"
#include "X11ClientPid.h"
#include "X11ErrorTrap.h"
#include "X11WindowProperties.h"

#include <algorithm>
#include <gdk/gdk.h>
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The identifiers the keep lists know the platform's desktop and dock by.
constexpr const char* kDesktopIdentifier = "com.apple.finder";
constexpr const char* kDockIdentifier = "com.apple.dock";

struct ClientWindow {
    Window window = None;
    std::optional<int> pid;
    // Told by the display server (XRes), not by the window itself.
    bool pidFromServer = false;
    std::optional<std::string> gtkApplicationId;
    std::optional<std::string> windowClass;
    std::vector<std::string> types;
};

ClientWindow describe(Display* display, Window window)
{
    ClientWindow client;
    client.window = window;
    // What the server knows of the client first: _NET_WM_PID is whatever the
    // window says of itself.
    client.pid = x11ClientPid(display, window);
    client.pidFromServer = client.pid.has_value();
    if (!client.pid) {
        auto pid = X11WindowProperties::cardinal(display, window, "_NET_WM_PID");
        if (pid && *pid > 0 && *pid <= static_cast<unsigned long>(std::numeric_limits<int>::max()))
            client.pid = static_cast<int>(*pid);
    }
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

// The windows of this process, as the display knows them.
std::set<Window> ownWindows()
{
    std::set<Window> own;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(item->data));
        if (surface && GDK_IS_X11_SURFACE(surface))
            own.insert(gdk_x11_surface_get_xid(surface));
    }
    g_list_free(toplevels);
    return own;
}

// Whether the process runs this very program (its executable is the same
// file): only then may it pass for a copy of this application.
bool runsThisProgram(int pid)
{
    struct stat other {};
    struct stat self {};
    const auto exe = "/proc/" + std::to_string(pid) + "/exe";
    return pid > 0 && ::stat(exe.c_str(), &other) == 0 && ::stat("/proc/self/exe", &self) == 0
        && other.st_dev == self.st_dev && other.st_ino == self.st_ino;
}

bool isThisProcess(const std::vector<ClientWindow>& windows, int pid)
{
    if (pid == 0)
        return false;
    // Without the server's word on a window, only our own windows are ours.
    if (std::all_of(windows.begin(), windows.end(), [](const ClientWindow& window) { return window.pidFromServer; }))
        return pid == static_cast<int>(getpid());
    const auto own = ownWindows();
    return std::all_of(windows.begin(), windows.end(),
                       [&](const ClientWindow& window) { return own.contains(window.window); });
}

RunningApplication makeApplication(int pid, const std::vector<ClientWindow>& windows)
{
    RunningApplication application;
    application.pid = pid;
    application.isCurrentApplication = isThisProcess(windows, pid);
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
    // Our identifier keeps an application away from every sweep; a process
    // that is not this program and only says it is gets no identifier.
    if (identifier == BundleInfo::kBundleIdentifier && !application.isCurrentApplication && !runsThisProgram(pid))
        identifier.reset();
    application.bundleIdentifier = identifier;
    return application;
}

// The pid the display server knows for the client that owns the window.
std::optional<int> serverPid(Display* display, Window window)
{
    return window == None ? std::nullopt : x11ClientPid(display, window);
}

// The processes whose override-redirect windows are theirs to draw: the
// window manager (the client of _NET_SUPPORTING_WM_CHECK) and input methods
// (the owners of the selections XIM_SERVERS names).
std::set<int> windowManagerAndInputMethods(Display* display, Window root)
{
    std::set<int> pids;
    for (Window check : X11WindowProperties::windows(display, root, "_NET_SUPPORTING_WM_CHECK"))
        if (auto pid = serverPid(display, check))
            pids.insert(*pid);
    for (const auto& server : X11WindowProperties::atomNames(display, root, "XIM_SERVERS")) {
        const Atom selection = XInternAtom(display, server.c_str(), True);
        if (selection != None)
            if (auto pid = serverPid(display, XGetSelectionOwner(display, selection)))
                pids.insert(*pid);
    }
    return pids;
}

// Groups windows by process, in the order of each process's first window. A
// window whose process is unknown stands alone.
std::vector<std::pair<int, std::vector<ClientWindow>>> byProcess(std::vector<ClientWindow> clients)
{
    std::vector<std::pair<int, std::vector<ClientWindow>>> groups;
    for (auto& client : clients) {
        const int pid = client.pid.value_or(0);
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& entry) { return pid != 0 && entry.first == pid; });
        if (group == groups.end())
            groups.push_back({pid, {std::move(client)}});
        else
            group->second.push_back(std::move(client));
    }
    return groups;
}

void sendClientMessage(Display* display, Window target, Window window, Atom type, long data0, long data1, long mask)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = data0;
    event.xclient.data.l[1] = data1;
    XSendEvent(display, target, False, mask, &event);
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

    std::vector<ClientWindow> clients;
    for (Window window : X11WindowProperties::windows(display, DefaultRootWindow(display), "_NET_CLIENT_LIST"))
        clients.push_back(describe(display, window));
    std::vector<RunningApplication> applications;
    for (const auto& [pid, windows] : byProcess(std::move(clients)))
        applications.push_back(makeApplication(pid, windows));
    return applications;
}

std::optional<RunningApplication> X11RunningApplicationSource::activeApplication()
{
    Display* display = this->display();
    if (!display)
        return std::nullopt;
    X11ErrorTrap trap(display);
    const auto active = X11WindowProperties::windows(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    if (active.empty() || active.front() == None)
        return std::nullopt;
    auto client = describe(display, active.front());
    const int pid = client.pid.value_or(0);
    return makeApplication(pid, {std::move(client)});
}

std::vector<RunningApplication> X11RunningApplicationSource::applicationsBypassingTheWindowManager()
{
    Display* display = this->display();
    if (!display)
        return {};
    X11ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    auto skipped = windowManagerAndInputMethods(display, root);
    skipped.insert(static_cast<int>(getpid()));

    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return {};
    const X11FreePtr<Window> owned(children);

    std::vector<ClientWindow> clients;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, children[i], &attributes) || !attributes.override_redirect
            || attributes.map_state != IsViewable)
            continue;
        // Only what the server knows: a window of the server itself, or of
        // a remote client, names no process to ask.
        auto client = describe(display, children[i]);
        if (!client.pidFromServer || skipped.contains(*client.pid))
            continue;
        clients.push_back(std::move(client));
    }
    std::vector<RunningApplication> applications;
    for (const auto& [pid, windows] : byProcess(std::move(clients))) {
        auto application = makeApplication(pid, windows);
        application.bypassesWindowManager = true;
        applications.push_back(std::move(application));
    }
    return applications;
}

void X11RunningApplicationSource::terminate(const RunningApplication& application)
{
    Display* display = this->display();
    if (!display || application.windows.empty())
        return;
    X11ErrorTrap trap(display);
    const Window root = DefaultRootWindow(display);
    for (Window window : application.windows) {
        if (application.bypassesWindowManager) {
            // No window manager stands between: the window is asked itself,
            // as its own close button would ask it.
            sendClientMessage(display, window, window, XInternAtom(display, "WM_PROTOCOLS", False),
                              static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False)), CurrentTime, NoEventMask);
            continue;
        }
        // The window manager closes it as its close button would: clients
        // that take WM_DELETE_WINDOW are asked and may decline. Source 2: a
        // direct request on the user's behalf.
        sendClientMessage(display, root, window, XInternAtom(display, "_NET_CLOSE_WINDOW", False), CurrentTime, 2,
                          SubstructureRedirectMask | SubstructureNotifyMask);
    }
    XFlush(display);
}
