#pragma once

#include "ContentView.h"
#include "ExamWindowOpener.h"
#include "GuiTestEnvironment.h"
#include "GuiTestTools.h"
#include "WebHostFixture.h"
#include "X11Probe.h"

#include <gdk/x11/gdkx.h>

// The exam window as the gate opens it, with the real engine against the
// loopback exam service. Only the profile check, the application sweep, the
// serial number and modal answers are stand-ins.
class ExamWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        settings_.examServiceOrigin = service_.origin();
        settings_.publicAddressEchoURL = service_.origin() + "/";
        closeOpenWindows();
    }

    void TearDown() override
    {
        // A check still running holds this fixture's callbacks.
        runMainLoopUntil([&] { return !session_.guardCheckInProgress.load(); });
        closeOpenWindows();
    }

    // Closes and destroys every window, so that no exam screen of this test
    // keeps running timers into the next one.
    void closeOpenWindows()
    {
        for (auto* window : application().windows().allWindows()) {
            window->close();
            application().forgetWindow(window);
        }
        runMainLoopFor(std::chrono::milliseconds(50));
    }

    static DesktopApplication& application() { return *GuiTestEnvironment::application; }

    // Opens the exam window with the exam screen on the address (a path of
    // the exam service) and returns the screen.
    WebView& openExamScreen(const std::string& path)
    {
        auto screen = std::make_unique<WebView>(services_, service_.origin() + path);
        auto& result = *screen;
        openExamWindow(application(), "Korvalis", Titled | Closable | Miniaturizable | Resizable, {20, 20, 640, 480},
                       std::move(screen));
        return result;
    }

    Gtk::Window& examWindow() { return *application().windows().lastWindow(); }

    bool waitForFinishedPage(WebView& screen, const std::string& text)
    {
        return runMainLoopUntil([&] {
            return screen.model().didFinishLoading() && screen.model().link().find(text) != std::string::npos;
        });
    }

    std::optional<std::string> evaluate(WebView& screen, const std::string& script)
    {
        return evaluateScript(screen.host().webView(), script);
    }

    // Runs one guard check to its end. The page host's own guard timer ticks
    // too; what matters is the next check that completes.
    void completeOneGuardCheck(WebView& screen)
    {
        ASSERT_TRUE(runMainLoopUntil([&] { return !session_.guardCheckInProgress.load(); }));
        const int before = sweeps_;
        screen.guards().runGuardTick();
        ASSERT_TRUE(runMainLoopUntil([&] { return sweeps_ > before; }));
    }

    // A real pointer click where the screen's exit button is laid out,
    // whether it is drawn or lies under the loading overlay.
    void clickWhereTheExitButtonIs(WebView& screen)
    {
        auto& window = examWindow();
        const auto& button = screen.exitButton();
        double x = 0, y = 0;
        ASSERT_TRUE(const_cast<ExitButton&>(button).translate_coordinates(window, button.get_width() / 2.0,
                                                                          button.get_height() / 2.0, x, y));
        const auto origin = screenPosition(window);
        ASSERT_TRUE(origin);
        runDesktopTool({"/usr/bin/xdotool", "mousemove", std::to_string(origin->first + static_cast<int>(x)),
                        std::to_string(origin->second + static_cast<int>(y)), "click", "1"});
        runMainLoopFor(std::chrono::milliseconds(500));
    }

    // How often the moving text jumps in the time: its position changes at
    // each step.
    int movesWithin(WebView& screen, std::chrono::milliseconds duration)
    {
        int moves = 0;
        auto last = screen.state().position;
        runMainLoopUntil(
            [&] {
                const auto now = screen.state().position;
                if (now.x != last.x || now.y != last.y)
                    ++moves;
                last = now;
                return false;
            },
            duration);
        return moves;
    }

    ExamServiceProcess service_ {{"--version-reply", "hang"}};
    WebEngine engine_;
    Settings settings_ = Settings::defaults();
    TempFolder home_;
    std::shared_ptr<AnsweringAlerts> alerts_ = std::make_shared<AnsweringAlerts>(1);
    std::atomic<bool> profileInstalled_ {true};
    std::atomic<int> profileChecks_ {0};
    int sweeps_ = 0;
    ExamSession session_;
    ExamServices services_ {
        application(),
        session_,
        settings_,
        engine_,
        alerts_,
        BundleInfo::current(),
        GuardChecks {[this](GCancellable*) { return ++profileChecks_, profileInstalled_.load(); }, [this] { return ++sweeps_, std::vector<RunningApplication> {}; }},
        DownloadDesktop {alerts_, [this](std::string*) { return std::optional(home_.path()); }, [](const auto&) { }},
        [] { return std::optional<std::string>("C02TEST"); },
        PositionRule::systemRandom(),
    };
};
