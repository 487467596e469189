#include "ExamWindowFixture.h"

#include <gtkmm/label.h>
#include <latch>
#include <thread>

namespace {
using ExamWindowTest = ExamWindowFixture;

TEST_F(ExamWindowTest, LoadingOverlayCoversThePageUntilTheFirstPageHasFinished)
{
    // The version endpoint is told to never answer: this page keeps loading.
    auto& slow = openExamScreen("/api/v1/identity/version/config");
    ASSERT_TRUE(runMainLoopUntil([&] { return examWindow().is_fullscreen() && slow.loadingOverlay().get_mapped(); }));
    runMainLoopFor(std::chrono::milliseconds(500));
    saveScreenshot("exam-screen-loading");
    EXPECT_TRUE(slow.loadingOverlay().hasAnimation());
    EXPECT_FALSE(slow.loadingOverlay().showsLongLoadingNotice());
    EXPECT_FALSE(slow.host().widget().get_sensitive());
    // The chrome is drawn (the counter's first tick shows the exit button),
    // but under the overlay: a click where the exit button is asks nothing.
    ASSERT_TRUE(runMainLoopUntil([&] { return slow.exitButton().get_mapped(); }));
    clickWhereTheExitButtonIs(slow);
    EXPECT_TRUE(alerts_->shown.empty());

    // Counted on by hand from here (the real counter ticked meanwhile).
    for (auto second = slow.state().second; second < 300; ++second)
        slow.tickLoadingCounter();
    EXPECT_EQ(slow.state().second, 300);
    EXPECT_FALSE(slow.loadingOverlay().showsLongLoadingNotice());
    slow.tickLoadingCounter();
    EXPECT_EQ(slow.state().second, 301);
    EXPECT_TRUE(slow.loadingOverlay().showsLongLoadingNotice());
    runMainLoopFor(std::chrono::milliseconds(300));
    saveScreenshot("exam-screen-long-loading");
    closeOpenWindows();

    auto& screen = openExamScreen("/login/login?param=C02TEST&xppKey=k");
    ASSERT_TRUE(waitForFinishedPage(screen, "/login/login"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !screen.loadingOverlay().get_visible() && screen.exitButton().get_visible(); }));
    EXPECT_TRUE(screen.host().widget().get_sensitive());
    screen.tickLoadingCounter();
    EXPECT_EQ(screen.state().second, 0);
    runMainLoopFor(std::chrono::milliseconds(500));
    saveScreenshot("exam-screen-loaded");

    // Now the same click asks; "Hayır" keeps the exam running.
    clickWhereTheExitButtonIs(screen);
    ASSERT_EQ(alerts_->shown.size(), 1u);
    EXPECT_EQ(alerts_->shown[0].messageText, "Çıkış yapmak istediğinize emin misiniz?");
    EXPECT_EQ(alerts_->shown[0].buttons, (std::vector<std::string> {"Evet", "Hayır"}));
    EXPECT_FALSE(application().isTerminating());

    // A later slow page does not bring the overlay back.
    webkit_web_view_load_uri(screen.host().webView(), (service_.origin() + "/api/v1/identity/version/config").c_str());
    runMainLoopFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(screen.loadingOverlay().get_visible());
}

TEST_F(ExamWindowTest, MovingTextShowsOnlyOnVideoPagesOfAKnownCandidate)
{
    auto& screen = openExamScreen("/exam/playvideo/1");
    ASSERT_TRUE(waitForFinishedPage(screen, "playvideo"));
    runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(screen.movingText().get_visible()) << "no identity number yet";

    session_.page.identityNumber = "12345678901";
    webkit_web_view_reload(screen.host().webView());
    ASSERT_TRUE(runMainLoopUntil([&] { return screen.movingText().get_visible(); }));
    EXPECT_EQ(screen.movingText().box().get_text(), "12345678901");

    // Once the page has been measured, every position keeps to the video's
    // bounds on this 1440 × 900 screen.
    ASSERT_TRUE(runMainLoopUntil([&] { return session_.page.maxHeight.has_value(); }));
    const double videoHeight = *session_.page.maxHeight;
    for (int move = 0; move < 50; ++move) {
        screen.moveText();
        const auto position = screen.state().position;
        EXPECT_GE(position.x, 720);
        EXPECT_LE(position.x, 1390);
        EXPECT_GE(position.y, 70);
        EXPECT_LE(position.y, videoHeight - 50);
    }
    runMainLoopFor(std::chrono::milliseconds(300));
    saveScreenshot("exam-screen-video");

    // Leaving the video page hides the text; coming back shows it again,
    // moving every 5 seconds: one movement timer, the one of the restart.
    StdoutRecorder output;
    webkit_web_view_load_uri(screen.host().webView(), (service_.origin() + "/started/intro").c_str());
    ASSERT_TRUE(runMainLoopUntil([&] { return !screen.movingText().get_visible(); }));
    webkit_web_view_load_uri(screen.host().webView(), (service_.origin() + "/exam/playvideo/2").c_str());
    ASSERT_TRUE(runMainLoopUntil([&] { return screen.movingText().get_visible() && output.contains("FullScreen startTextMovement"); }));
    EXPECT_EQ(output.count("FullScreen startTextMovement"), 1u);
    EXPECT_EQ(movesWithin(screen, std::chrono::milliseconds(12000)), 2);
}

TEST_F(ExamWindowTest, EscapeNeverReachesThePageAndClosesTheOtherWindows)
{
    auto& screen = openExamScreen("/exam/answers");
    ASSERT_TRUE(waitForFinishedPage(screen, "/exam/answers"));
    auto& exam = examWindow();
    auto other = std::make_shared<Gtk::Window>();
    other->set_child(*Gtk::make_managed<Gtk::Label>("başka pencere"));
    application().adoptWindow(other);
    other->present();
    ASSERT_TRUE(runMainLoopUntil([&] { return other->get_mapped(); }));

    exam.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return exam.is_active() && evaluate(screen, "document.hasFocus()") == "true"; }));

    // Modifier presses of their own are not what this is about.
    const std::string keysSeen
        = "window.keysSeen.filter(key => !['Shift', 'Control', 'Meta', 'OS', 'Super'].includes(key)).join(',')";
    // The first key is sent until the page has it: on a busy machine the
    // page's keyboard focus can come a little after the window's.
    ASSERT_TRUE(runMainLoopUntil([&] {
        runDesktopTool({"/usr/bin/xdotool", "key", "--clearmodifiers", "a"});
        return runMainLoopUntil([&] { return evaluate(screen, keysSeen).value_or("").starts_with("a"); },
                         std::chrono::seconds(1));
    }));
    evaluate(screen, "window.keysSeen = []; document.getElementById('answer').value = 'a'; true");

    // (Alt+Escape belongs to the window manager here and never reaches us.)
    runDesktopTool({"/usr/bin/xdotool", "key", "--clearmodifiers", "Escape", "shift+Escape", "ctrl+Escape",
                    "ctrl+shift+Escape", "super+Escape"});
    // Escape closed the other window; the window manager then hands the
    // focus back to the exam window before the next keys are typed.
    ASSERT_TRUE(runMainLoopUntil([&] { return !other->get_visible(); }));
    exam.present();
    ASSERT_TRUE(runMainLoopUntil([&] { return exam.is_active() && evaluate(screen, "document.hasFocus()") == "true"; }));
    runDesktopTool({"/usr/bin/xdotool", "key", "--clearmodifiers", "b", "Return"});

    // A late copy of the first key may still arrive; what matters is that
    // every key but Escape got through.
    ASSERT_TRUE(runMainLoopUntil([&] { return evaluate(screen, keysSeen).value_or("").ends_with("b,Enter"); }))
        << "keys seen: \"" << evaluate(screen, keysSeen).value_or("?") << "\"";
    EXPECT_EQ(evaluate(screen, "window.keysSeen.includes('Escape')"), "false");
    EXPECT_TRUE(evaluate(screen, "document.getElementById('answer').value").value_or("").ends_with("ab"));
    EXPECT_FALSE(other->get_visible());
    EXPECT_TRUE(exam.get_visible());
}

// What an exam screen registers with the application and the display goes
// with it: its full-screen observer, its Escape monitor and its screen watch
// (a change of the monitors brings the window back into full screen only
// while the screen is there).
TEST_F(ExamWindowTest, ARemovedExamScreenLeavesNothingRegisteredBehind)
{
    // No check ever completes: the guards' own full-screen requests stay out
    // of this.
    services_.guardChecks.isProfileInstalled = [](GCancellable* cancellable) {
        while (!g_cancellable_is_cancelled(cancellable))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    };
    const auto monitorsChange = [] {
        g_list_model_items_changed(gdk_display_get_monitors(gdk_display_get_default()), 0, 0, 0);
    };
    const auto leaveFullScreen = [&] {
        const auto xid = std::to_string(gdk_x11_surface_get_xid(examWindow().get_surface()->gobj()));
        runDesktopTool({"/usr/bin/wmctrl", "-i", "-r", xid, "-b", "remove,fullscreen"});
        ASSERT_TRUE(runMainLoopUntil([&] { return !examWindow().is_fullscreen(); }));
    };
    ASSERT_EQ(application().fullScreenObserverCount(), 0u);
    ASSERT_EQ(application().keyDownMonitorCount(), 0u);

    auto root = std::make_unique<ContentView>(services_);
    auto& contentView = *root;
    openExamWindow(application(), "Korvalis", Titled | Closable | Miniaturizable | Resizable, {20, 20, 640, 480},
                   std::move(root));
    ASSERT_TRUE(runMainLoopUntil([&] { return application().keyDownMonitorCount() == 1 && examWindow().is_fullscreen(); }));
    EXPECT_EQ(application().fullScreenObserverCount(), 1u);
    leaveFullScreen();
    monitorsChange();
    EXPECT_TRUE(runMainLoopUntil([&] { return examWindow().is_fullscreen(); }, std::chrono::seconds(5)));

    // The echo service no longer answers: the address is gone, and so is the
    // exam screen.
    settings_.publicAddressEchoURL = ExamServiceProcess().origin() + "/";
    contentView.fetchPublicAddress();
    ASSERT_EQ(contentView.examScreen(), nullptr);
    EXPECT_EQ(application().fullScreenObserverCount(), 0u);
    EXPECT_EQ(application().keyDownMonitorCount(), 0u);
    leaveFullScreen();
    monitorsChange();
    runMainLoopFor(std::chrono::milliseconds(2500));
    EXPECT_FALSE(examWindow().is_fullscreen());
}

TEST_F(ExamWindowTest, GuardChecksKeepTheExamWindowInFullScreen)
{
    auto root = std::make_unique<ContentView>(services_);
    auto& contentView = *root;
    openExamWindow(application(), "Korvalis", Titled | Closable | Miniaturizable | Resizable, {20, 20, 640, 480},
                   std::move(root));
    ASSERT_TRUE(runMainLoopUntil([&] { return contentView.examScreen() && examWindow().is_fullscreen(); }));
    EXPECT_EQ(contentView.ipAddress(), "127.0.0.1");
    auto& window = examWindow();
    auto& screen = *contentView.examScreen();

    const auto xid = std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
    runDesktopTool({"/usr/bin/wmctrl", "-i", "-r", xid, "-b", "remove,fullscreen"});
    ASSERT_TRUE(runMainLoopUntil([&] { return !window.is_fullscreen() && !screen.state().isFullScreen; }));
    EXPECT_FALSE(screen.exitButton().get_visible());

    completeOneGuardCheck(screen);
    ASSERT_TRUE(runMainLoopUntil([&] { return window.is_fullscreen() && screen.state().isFullScreen; }));

    // A window already in full screen stays there, check after check and
    // after a change of the monitors.
    for (int check = 0; check < 3; ++check) {
        completeOneGuardCheck(screen);
        runMainLoopFor(std::chrono::milliseconds(200));
        EXPECT_TRUE(window.is_fullscreen()) << "after check " << check;
    }
    contentView.toggleLastWindowFullScreen();
    runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(window.is_fullscreen());
}

TEST_F(ExamWindowTest, OneProfileCheckRunsAtATime)
{
    std::latch release(1);
    services_.guardChecks.isProfileInstalled = [&](GCancellable*) {
        ++profileChecks_;
        release.wait();
        return true;
    };
    auto& screen = openExamScreen("/started/intro");
    ASSERT_TRUE(waitForFinishedPage(screen, "intro"));
    // The host's first update has started a check, which now waits.
    ASSERT_TRUE(runMainLoopUntil([&] { return profileChecks_ == 1 && session_.guardCheckInProgress.load(); }));
    for (int tick = 0; tick < 5; ++tick)
        screen.guards().runGuardTick();
    runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(profileChecks_, 1);
    release.count_down();
    ASSERT_TRUE(runMainLoopUntil([&] { return !session_.guardCheckInProgress.load() && sweeps_ >= 1; }));
}
}
