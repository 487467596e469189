#include "KorvalisRun.h"

#include <gtest/gtest.h>

// The guards of a running exam in the real application: other applications
// are asked to quit while the profile is there, and the exam lasts only as
// long as the profile stays installed.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ExamGuard, OtherApplicationsAreClosedAndRemovingTheProfileEndsTheExam)
{
    ExamServiceProcess service;
    KorvalisRun run(loopbackSettings(service));
    auto& korvalis = run.process();
    writeFile(run.cachesFolder() / "WebKit/entry", "x");
    ASSERT_TRUE(installShippedProfile(run.profileFolder()));
    ASSERT_TRUE(run.waitForWindow(KorvalisRun::kGateTitle)) << run.transcript();

    // Another application on the display, one the guards may close. Started
    // once the gate is up: by then the window manager takes new windows in.
    ChildProcess xeyes({"/usr/bin/xeyes"});
    ASSERT_TRUE(pollUntil([] {
        return !runCommand({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "XEyes"}).empty();
    })) << xeyes.errorOutput();

    // 1. Through the gate: the candidate is told that the other application
    //    will be closed and agrees.
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Aç"));
    ASSERT_TRUE(run.waitForAlert()) << run.transcript();
    EXPECT_FALSE(korvalis.waitForLine("Kapatılacak uygulama yok.", 0ms));
    ASSERT_TRUE(run.answerAlert(0));

    // 2. The exam takes the whole screen; the guard's checks find the
    //    profile and ask the other application to quit.
    const auto exam = run.waitForWindow(KorvalisRun::kExamTitle);
    ASSERT_TRUE(exam) << run.transcript();
    ASSERT_TRUE(korvalis.waitForLine("/login/login?param="));
    EXPECT_TRUE(pollUntil([&] { return KorvalisRun::isFullScreen(*exam); })) << run.transcript();
    EXPECT_TRUE(xeyes.waitForExit(30s)) << run.transcript();
    EXPECT_FALSE(korvalis.waitForLine("Browser is not running", 0ms));

    // 3. The profile goes away behind the exam's back: a guard check (one
    //    every 10 seconds) notices and the application ends the usual way.
    for (const auto& profile : fs::directory_iterator(run.profileFolder()))
        fs::remove(profile.path());
    EXPECT_TRUE(korvalis.waitForLine("Browser is not running", 30s)) << run.transcript();
    EXPECT_EQ(korvalis.waitForExit(), 0);
    EXPECT_TRUE(fs::is_directory(run.cachesFolder()));
    EXPECT_TRUE(fs::is_empty(run.cachesFolder()));
}
}
