#include "ApplicationCloser.h"
#include "ExamWindowFixture.h"
#include "InspectorKeys.h"
#include "X11RunningApplicationSource.h"

#include <gtkmm/label.h>
#include <sstream>

// The exam window's lockdown on an X11 desktop, tried with the window
// manager's own actions (xdotool, wmctrl) and other applications on the
// display: windows that refuse to close, one that says it is Korvalis, one
// that bypasses the window manager.
namespace {
using namespace std::chrono_literals;

class ExamLockdownTest : public ExamWindowFixture {
protected:
    void SetUp() override
    {
        ExamWindowFixture::SetUp();
        services_.otherApplications = &applications_;
    }

    // The guards' sweep for real: other applications on the display are
    // asked to quit, and ended when they stay.
    void sweepForReal()
    {
        services_.guardChecks.terminateOtherApplications = [this] {
            ++sweeps_;
            return ApplicationCloser::terminateOtherApplications(applications_);
        };
    }

    // Another application's window on the display, started and mapped (the
    // client writes its pid once its window is).
    std::unique_ptr<ChildProcess> startOtherApplication(std::vector<std::string> arguments)
    {
        const auto ready = clients_ / std::to_string(clientCount_++);
        arguments.insert(arguments.begin(), stubbornClientBinary());
        arguments.insert(arguments.end(), {"--pid-file", ready.string()});
        auto client = std::make_unique<ChildProcess>(arguments);
        EXPECT_TRUE(runMainLoopUntil([&] { return std::filesystem::exists(ready); }));
        runMainLoopFor(200ms);
        return client;
    }

    static std::optional<std::string> windowOf(int pid)
    {
        ChildProcess search({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
        search.waitForExit();
        const auto lines = search.outputLines();
        if (lines.empty())
            return std::nullopt;
        return lines.front();
    }

    static std::string xidOf(Gtk::Window& window)
    {
        return std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
    }

    static std::string commandOutput(const std::vector<std::string>& argv)
    {
        ChildProcess command(argv);
        command.waitForExit();
        std::string text;
        for (const auto& line : command.outputLines())
            text += line + "\n";
        return text;
    }

    // The exam on the page that records the keys it gets, in full screen,
    // with the keyboard in the page.
    WebView& openAnswerSheet()
    {
        auto& screen = openExamScreen("/exam/answers");
        EXPECT_TRUE(waitForFinishedPage(screen, "/exam/answers"));
        EXPECT_TRUE(runMainLoopUntil([&] {
            return examWindow().is_fullscreen() && examWindow().is_active()
                && evaluate(screen, "document.hasFocus()") == "true";
        }));
        return screen;
    }

    std::string keysSeen(WebView& screen)
    {
        return evaluate(screen, "window.keysSeen.filter(k => !['Shift', 'Control', 'Alt', 'Meta', 'Super', 'OS']"
                                ".includes(k)).join(',')")
            .value_or("?");
    }

    X11RunningApplicationSource applications_;
    TempFolder clients_;
    int clientCount_ = 0;
};

// The window manager's and the desktop's shortcuts do nothing: no other
// window gets the focus, the exam window is not closed, minimised or moved
// to another desktop. Keys still reach the page.
TEST_F(ExamLockdownTest, TheDesktopsShortcutsDoNothingAndKeysStillReachThePage)
{
    const auto other = startOtherApplication({"--class", "Kopya"});
    auto& screen = openAnswerSheet();
    StdoutRecorder output;
    evaluate(screen, "window.keysSeen = []; true");
    for (const char* keys : {"alt+Tab", "alt+F4", "super+d", "ctrl+alt+Right", "alt+F1", "alt+space"}) {
        runDesktopTool({"/usr/bin/xdotool", "key", keys});
        runMainLoopFor(300ms);
    }
    runMainLoopFor(1s);
    // They went to the page instead (where Tab moves the keyboard on).
    EXPECT_EQ(keysSeen(screen), "Tab,F4,ArrowRight,F1, ");
    EXPECT_FALSE(output.contains("Focus taken back from: ")) << "a shortcut moved the focus";
    EXPECT_FALSE(output.contains("Close request refused")) << "a shortcut closed the window";
    EXPECT_FALSE(output.contains("Minimised exam window brought back"));
    EXPECT_TRUE(examWindow().is_active());
    EXPECT_TRUE(examWindow().is_fullscreen());
    EXPECT_NE(commandOutput({"/usr/bin/wmctrl", "-d"}).find("0  * "), std::string::npos)
        << commandOutput({"/usr/bin/wmctrl", "-d"});

    screen.host().widget().grab_focus();
    evaluate(screen, "window.keysSeen = []; document.getElementById('answer').focus(); true");
    runDesktopTool({"/usr/bin/xdotool", "key", "a", "b"});
    EXPECT_TRUE(runMainLoopUntil([&] { return keysSeen(screen) == "a,b"; })) << keysSeen(screen);
}

// Another application that takes the focus loses it again at once, with
// one line that names it.
TEST_F(ExamLockdownTest, TheFocusIsTakenBackFromAnotherApplication)
{
    const auto other = startOtherApplication({"--class", "Kopya"});
    const auto otherWindow = windowOf(other->pid());
    ASSERT_TRUE(otherWindow);
    auto& screen = openAnswerSheet();
    StdoutRecorder output;

    runDesktopTool({"/usr/bin/wmctrl", "-i", "-a", *otherWindow});
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Focus taken back from: Kopya"); }, 5s));
    EXPECT_TRUE(runMainLoopUntil([&] { return examWindow().is_active(); }, 2s));
    EXPECT_EQ(commandOutput({"/usr/bin/xdotool", "getactivewindow"}), xidOf(examWindow()) + "\n");
    runMainLoopFor(500ms);
    EXPECT_EQ(output.count("Focus taken back from: "), 1u);
    EXPECT_TRUE(examWindow().is_fullscreen());
    evaluate(screen, "window.keysSeen = []; true");
    runDesktopTool({"/usr/bin/xdotool", "key", "c"});
    EXPECT_TRUE(runMainLoopUntil([&] { return keysSeen(screen) == "c"; })) << keysSeen(screen);
}

// The window manager's close request is refused and a minimised window comes
// back in full screen, one line each.
TEST_F(ExamLockdownTest, CloseIsRefusedAndAMinimisedWindowComesBack)
{
    openAnswerSheet();
    auto& window = examWindow();
    StdoutRecorder output;

    runDesktopTool({"/usr/bin/wmctrl", "-i", "-c", xidOf(window)});
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Close request refused: the exam is running"); }));
    runMainLoopFor(500ms);
    EXPECT_TRUE(window.get_visible() && window.get_mapped());

    runDesktopTool({"/usr/bin/xdotool", "windowminimize", xidOf(window)});
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Minimised exam window brought back"); }));
    EXPECT_TRUE(runMainLoopUntil([&] { return window.get_mapped() && window.is_fullscreen() && window.is_active(); }, 5s));
    EXPECT_EQ(output.count("Minimised exam window brought back"), 1u);
    EXPECT_EQ(output.count("Close request refused"), 1u);
}

// What another application puts on the clipboard or the primary selection
// never reaches the exam; copying and pasting inside the page still works.
TEST_F(ExamLockdownTest, TheClipboardsHoldNothingOfOtherApplications)
{
    const auto put = [](const char* selection, const std::string& text) {
        // xclip stays behind to serve the selection: away from our pipes.
        ChildProcess xclip({"/bin/sh", "-c",
                            "printf '%s' \"$1\" | xclip -selection " + std::string(selection) + " -i >/dev/null 2>&1",
                            "xclip", text});
        xclip.waitForExit();
    };
    // This process may hold the selection: it answers from the main loop.
    const auto held = [](const char* selection) {
        ChildProcess xclip({"/usr/bin/xclip", "-selection", selection, "-o"});
        runMainLoopUntil([&] { return xclip.waitForExit(0ms).has_value(); }, 10s);
        return xclip.outputText();
    };
    put("clipboard", "önceden kopyalanan");
    ASSERT_EQ(held("clipboard"), "önceden kopyalanan");
    auto& screen = openAnswerSheet();
    EXPECT_TRUE(runMainLoopUntil([&] { return held("clipboard").empty(); }, 5s)) << "emptied when the exam started";

    for (const char* selection : {"clipboard", "primary"}) {
        put(selection, "dışarıdan cevap");
        EXPECT_TRUE(runMainLoopUntil([&] { return held(selection).empty(); }, 5s)) << selection;
    }

    evaluate(screen, "const a = document.getElementById('answer'); a.value = 'sınav içi metin'; a.focus(); a.select(); true");
    runDesktopTool({"/usr/bin/xdotool", "key", "ctrl+c"});
    runMainLoopFor(300ms);
    evaluate(screen, "document.getElementById('answer').value = ''; true");
    runDesktopTool({"/usr/bin/xdotool", "key", "ctrl+v"});
    EXPECT_TRUE(runMainLoopUntil([&] {
        return evaluate(screen, "document.getElementById('answer').value") == "sınav içi metin";
    })) << evaluate(screen, "document.getElementById('answer').value").value_or("?");
}

// Applications still there at the next guard check after they were asked to
// quit are ended: SIGTERM, and SIGKILL three seconds later for one that
// ignores it. A window that says it is Korvalis, and one that bypasses the
// window manager, are other applications like any other.
TEST_F(ExamLockdownTest, ApplicationsThatDoNotQuitAreEnded)
{
    sweepForReal();
    // The page's own updates tick the guards too: the lines may come early.
    StdoutRecorder output;
    const auto plain = startOtherApplication({"--class", "Kopya"});
    const auto deaf = startOtherApplication({"--class", "Sagir", "--ignore-term"});
    const auto impostor = startOtherApplication({"--claim-korvalis", std::to_string(getpid())});
    const auto overlay = startOtherApplication({"--class", "Perde", "--override-redirect"});
    auto& screen = openAnswerSheet();

    completeOneGuardCheck(screen);
    completeOneGuardCheck(screen);
    for (const auto& [client, name] : std::vector<std::pair<ChildProcess*, std::string>> {
             {plain.get(), "Kopya"}, {impostor.get(), "Korvalis"}, {overlay.get(), "Perde"}}) {
        EXPECT_TRUE(runMainLoopUntil([&] { return client->waitForExit(0ms).has_value(); }, 10s)) << name;
        EXPECT_TRUE(output.contains("Ended an application that did not quit: " + name + " (pid "
                                    + std::to_string(client->pid()) + ")"))
            << name;
    }
    EXPECT_TRUE(runMainLoopUntil([&] { return deaf->waitForExit(0ms).has_value(); }, 10s));
    EXPECT_TRUE(output.contains("Killed an application that did not end: Sagir (pid " + std::to_string(deaf->pid()) + ")"));
    EXPECT_FALSE(output.contains("Killed an application that did not end: Kopya"));
}

// The toolkit's inspector opens from its keys where the user's settings
// allow it (as here); the exam's page gets none of the engine's shortcuts
// either: no reload, no zoom, no window, no panel.
TEST_F(ExamLockdownTest, NeitherTheInspectorNorTheEnginesShortcutsDoAnythingToTheExam)
{
    const auto debug = adoptGRef(g_settings_new("org.gtk.gtk4.Settings.Debug"));
    g_settings_set_boolean(debug.get(), "enable-inspector-keybinding", TRUE);
    g_settings_set_boolean(debug.get(), "inspector-warning", FALSE);
    const auto refusal = InspectorKeys::refuseIn(application());
    auto& screen = openAnswerSheet();
    int loads = 0;
    g_signal_connect(screen.host().webView(), "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer count) {
                         if (event == WEBKIT_LOAD_STARTED)
                             ++*static_cast<int*>(count);
                     }),
                     &loads);
    ASSERT_EQ(evaluate(screen, "window.marker = 'aynı sayfa'; window.innerWidth + 'x' + window.innerHeight").has_value(),
              true);
    const auto size = evaluate(screen, "window.innerWidth + 'x' + window.innerHeight");
    const auto toplevels = [] { return g_list_model_get_n_items(gtk_window_get_toplevels()); };
    const auto windowsBefore = toplevels();

    for (const char* keys : {"ctrl+p", "ctrl+r", "F5", "ctrl+plus", "ctrl+minus", "ctrl+0", "ctrl+l", "ctrl+f",
                             "ctrl+s", "ctrl+u", "F12", "ctrl+shift+i", "ctrl+shift+j", "ctrl+shift+d"}) {
        SCOPED_TRACE(keys);
        runDesktopTool({"/usr/bin/xdotool", "key", keys});
        runMainLoopFor(400ms);
        EXPECT_EQ(loads, 0);
        EXPECT_EQ(evaluate(screen, "window.marker"), "aynı sayfa");
        EXPECT_EQ(webkit_web_view_get_zoom_level(screen.host().webView()), 1.0);
        EXPECT_EQ(evaluate(screen, "window.innerWidth + 'x' + window.innerHeight"), size);
        EXPECT_EQ(toplevels(), windowsBefore);
    }
    g_signal_handlers_disconnect_by_data(screen.host().webView(), &loads);
}
}
