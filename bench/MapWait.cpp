// Launches a program and waits until a window of that program is mapped,
// from X11 events rather than polling:
//   korvalis-bench-mapwait [--timeout SECONDS] [--log FILE] -- PROGRAM [ARGS...]
// Prints "pid=N launch=T mapped=T window=ID" (CLOCK_MONOTONIC seconds) and exits, leaving
// the program running; exits 1 without "mapped=" when the time is up. With
// --log the program's output goes to FILE, so that a reader of this helper's
// output is not held up by the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {
double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A window may go away between the event and the question.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

long windowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}
}

int main(int argc, char** argv)
{
    double timeout = 60;
    const char* logFile = nullptr;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeout = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "--log") == 0 && first + 1 < argc)
            logFile = argv[++first];
        else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: korvalis-bench-mapwait [--timeout SECONDS] [--log FILE] -- PROGRAM [ARGS...]\n");
        return 2;
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "korvalis-bench-mapwait: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Window root = DefaultRootWindow(display);
    // Every new top-level window is watched from its creation, before the
    // program can map it; with a reparenting window manager the client window
    // still gets its own MapNotify.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double launch = monotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        close(ConnectionNumber(display));
        if (logFile) {
            const int log = open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
        }
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "korvalis-bench-mapwait: cannot run %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }
    std::printf("pid=%d launch=%.6f", static_cast<int>(pid), launch);
    std::fflush(stdout);

    const double deadline = launch + timeout;
    auto mappedBy = [&](Window window) { return windowPid(display, window, pidAtom) == pid; };
    while (monotonicSeconds() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                const Window window = event.xcreatewindow.window;
                XSelectInput(display, window, StructureNotifyMask);
                XSync(display, False);
                // Mapped before the selection took hold.
                if (isViewable(display, window) && mappedBy(window)) {
                    std::printf(" mapped=%.6f window=0x%lx\n", monotonicSeconds(), window);
                    return 0;
                }
            } else if (event.type == MapNotify) {
                const double mapped = monotonicSeconds();
                if (mappedBy(event.xmap.window)) {
                    std::printf(" mapped=%.6f window=0x%lx\n", mapped, event.xmap.window);
                    return 0;
                }
            }
        }
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    std::printf("\n");
    std::fprintf(stderr, "korvalis-bench-mapwait: no window of pid %d was mapped in %.0f s\n", static_cast<int>(pid),
                 timeout);
    return 1;
}
