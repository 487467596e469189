#include "KioskStage.h"
#include "KorvalisRun.h"

#include <gtest/gtest.h>

// On a Wayland compositor that is not the kiosk exam session nothing can be
// guarded: the gate refuses the exam unless the operator allows it.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kGate = "Korvalis'A Hoşgeldiniz";
const std::string kRefusal
    = "Sınav bu oturumda açılamaz. Oturumu kapatıp giriş ekranında \"Korvalis Sınav Oturumu\"nu seçin.";

struct Case {
    const char* name;
    // The compositor, as the user; Korvalis connects to it on display.
    std::vector<std::string> compositor;
    ChildProcess::Environment compositorEnvironment;
    std::string display;
    bool allowUnguardedSession;
    // What the line about the session gives as the reason.
    std::string reason;
};

// Starts the compositor and Korvalis on it; true once the gate is up.
// cage 0.1.4 may crash while it starts, or under its first client; it is
// started again then.
bool startRun(const Kiosk::Stage& stage, const Case& c, std::unique_ptr<ChildProcess>& compositor,
              std::unique_ptr<ChildProcess>& korvalis)
{
    for (int start = 0; start < 5; ++start) {
        auto environment = stage.sessionEnvironment();
        for (const auto& [name, value] : c.compositorEnvironment)
            environment[name] = value;
        compositor = std::make_unique<ChildProcess>(stage.asUser(c.compositor, environment));
        if (!pollUntil([&] { return fs::exists(stage.runtime() / c.display) || compositor->waitForExit(0ms); }, 20s)
            || compositor->waitForExit(0ms))
            continue;
        auto korvalisEnvironment = stage.sessionEnvironment();
        korvalisEnvironment["WAYLAND_DISPLAY"] = c.display;
        korvalis = std::make_unique<ChildProcess>(stage.asUser(stage.korvalis(), korvalisEnvironment));
        if (stage.waitForAccessible("frame", kGate))
            return true;
        // A compositor that crashed under Korvalis, or never showed it:
        // both go, and the next start begins afresh.
        korvalis.reset();
        compositor.reset();
    }
    return false;
}

TEST(UnguardedSession, TheGateRefusesTheExamUnlessTheOperatorAllowsIt)
{
    const auto user = Kiosk::testUser();
    if (!user)
        GTEST_SKIP() << "needs root to start the compositors as an unprivileged user";
    const std::vector<Case> cases = {
        // A cage started inside another session: its environment names that
        // session's display.
        {"NestedCage", {"/usr/bin/cage", "-d", "--", "/usr/bin/sleep", "600"}, {{"DISPLAY", ":99"}}, "wayland-0", false,
         "the compositor's environment: DISPLAY is set"},
        {"NestedCageAllowed", {"/usr/bin/cage", "-d", "--", "/usr/bin/sleep", "600"}, {{"DISPLAY", ":99"}}, "wayland-0",
         true, "the compositor's environment: DISPLAY is set"},
        {"Weston",
         {"/usr/bin/weston", "--backend=headless-backend.so", "--socket=wayland-5", "--no-config", "--idle-time=0"},
         {},
         "wayland-5",
         false,
         "the compositor is not /usr/bin/cage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExamServiceProcess service;
        auto settings = loopbackSettings(service);
        settings["allowUnguardedSession"] = c.allowUnguardedSession ? "true" : "false";
        Kiosk::Stage stage(*user, settings);
        std::unique_ptr<ChildProcess> compositor;
        std::unique_ptr<ChildProcess> korvalis;
        ASSERT_TRUE(startRun(stage, c, compositor, korvalis)) << (korvalis ? korvalis->errorOutput() : "");
        EXPECT_TRUE(korvalis->waitForLine("Session: not the kiosk exam session: " + c.reason)) << korvalis->errorOutput();
        ASSERT_TRUE(korvalis->waitForLine(" bytes"));

        ASSERT_TRUE(stage.press("Uygulamayı Aç"));
        if (!c.allowUnguardedSession) {
            // The red line, and nothing further: the gate stays, no restore
            // counter, no question about other applications.
            EXPECT_TRUE(stage.waitForAccessible("label", kRefusal));
            std::this_thread::sleep_for(2s);
            EXPECT_TRUE(stage.findAccessible("frame", kGate));
            EXPECT_FALSE(stage.findAccessible("frame", "Korvalis"));
            EXPECT_FALSE(korvalis->waitForLine("Uygulamanın Sürümü", 0ms));
            EXPECT_FALSE(fs::exists(stage.folder("state") / "com.marlowen.korvalis.savedState/restorecount.plist"));
        } else {
            EXPECT_TRUE(korvalis->waitForLine("Kapatılacak uygulama yok.")) << korvalis->errorOutput();
            EXPECT_TRUE(stage.waitForAccessible("frame", "Korvalis"));
            EXPECT_FALSE(stage.findAccessible("label", kRefusal));
        }
        EXPECT_FALSE(korvalis->waitForExit(0ms));
    }
}
}
