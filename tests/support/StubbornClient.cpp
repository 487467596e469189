// An X client that stays: it takes part in WM_DELETE_WINDOW and ignores
// every request to close, for the tests of the exam's lockdown.
//   korvalis-test-stubborn-client [--class NAME] [--title TEXT]
//       [--override-redirect] [--ignore-term] [--claim-korvalis PID]
//       [--pid-file PATH]
// --claim-korvalis makes its window say it is Korvalis: _NET_WM_PID is the
// given pid, WM_CLASS "korvalis"/"Korvalis", _GTK_APPLICATION_ID ours.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

// Options are read in order. An unknown option, or one missing its value, exits with status 2
// before any window exists.
int main(int argc, char** argv)
{
    std::string windowClass = "Stubborn";
    std::string title = "Stubborn client";
    bool overrideRedirect = false;
    long claimedPid = 0;
    std::string pidFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A value-taking option given as the last argument falls through to the usage error.
        const bool hasValue = i + 1 < argc;
        if (argument == "--class" && hasValue)
            windowClass = argv[++i];
        else if (argument == "--title" && hasValue)
            title = argv[++i];
        else if (argument == "--override-redirect")
            overrideRedirect = true;
        else if (argument == "--ignore-term")
            std::signal(SIGTERM, SIG_IGN);
        else if (argument == "--claim-korvalis" && hasValue)
            claimedPid = std::stol(argv[++i]);
        else if (argument == "--pid-file" && hasValue)
            pidFile = argv[++i];
        else {
            std::fprintf(stderr, "usage: see the file's head\n");
            return 2;
        }
    }

    Display* display = XOpenDisplay(nullptr);
    // Without a display to connect to, it exits with status 1.
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes {};
    // An override-redirect window is not managed by the window manager.
    attributes.override_redirect = overrideRedirect;
    attributes.background_pixel = WhitePixel(display, screen);
    // A 300x200 window at (100,100) with a white background. The mask names exactly the two
    // attributes set above.
    const Window window = XCreateWindow(display, RootWindow(display, screen), 100, 100, 300, 200, 0, CopyFromParent,
                                        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XStoreName(display, window, title.c_str());
    // Claiming replaces any --class value.
    if (claimedPid)
        windowClass = "Korvalis";
    // The instance name is the class in lower case: "Stubborn" gives "stubborn", and a claim gives
    // "korvalis"/"Korvalis".
    std::string name = windowClass;
    for (auto& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // XClassHint holds non-const char pointers, hence data() on these strings, which live until
    // main ends.
    XClassHint hint {name.data(), windowClass.data()};
    XSetClassHint(display, window, &hint);
    // With format 32, Xlib takes each item as a long, so the pid is kept in a long. It is the
    // claimed pid or the program's own.
    const long pid = claimedPid ? claimedPid : static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The application id property is written only when claiming.
    if (claimedPid) {
        const char* id = "com.marlowen.korvalis";
        XChangeProperty(display, window, XInternAtom(display, "_GTK_APPLICATION_ID", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(id), static_cast<int>(std::strlen(id)));
    }
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Listing WM_DELETE_WINDOW asks the window manager to deliver close requests as client
    // messages instead of cutting the connection.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XMapRaised(display, window);
    XFlush(display);
    // Written only after the window requests were flushed. The file holds the program's own pid
    // even when another pid is claimed.
    if (!pidFile.empty())
        std::ofstream(pidFile) << getpid() << '\n';

    // Requests to close come as client messages; none is followed.
    for (;;) {
        XEvent event;
        // Blocks for the next event and drops it, close messages included. The loop never returns,
        // so only a signal or a lost connection ends the program.
        XNextEvent(display, &event);
    }
}
