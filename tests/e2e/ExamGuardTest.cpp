#include "KorvalisRun.h"

#include <gtest/gtest.h>

// The guards of a running exam in the real application: the exam lasts only
// as long as the configuration profile stays installed.
namespace {
namespace fs = std::filesystem;

TEST(ExamGuard, RemovingTheProfileDuringTheExamEndsTheApplication)
{
    ExamServiceProcess service;
    KorvalisRun run(loopbackSettings(service));
    auto& korvalis = run.process();
    writeFile(run.cachesFolder() / "WebKit/entry", "x");
    ASSERT_TRUE(installShippedProfile(run.profileFolder()));

    // 1. Through the gate into the exam, which takes the whole screen.
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Aç"));
    ASSERT_TRUE(run.agreeToClosingOtherApplications()) << run.transcript();
    const auto exam = run.waitForWindow(KorvalisRun::kExamTitle);
    ASSERT_TRUE(exam) << run.transcript();
    ASSERT_TRUE(korvalis.waitForLine("/login/login?param="));
    EXPECT_TRUE(waitUntil([&] { return KorvalisRun::isFullScreen(*exam); })) << run.transcript();
    EXPECT_FALSE(korvalis.waitForLine("Browser is not running", std::chrono::milliseconds(0)));

    // 2. The profile goes away behind the exam's back: a guard check (one
    //    every 10 seconds) notices and the application ends the usual way.
    for (const auto& profile : fs::directory_iterator(run.profileFolder()))
        fs::remove(profile.path());
    EXPECT_TRUE(korvalis.waitForLine("Browser is not running", std::chrono::seconds(30))) << run.transcript();
    EXPECT_EQ(korvalis.waitForExit(), 0);
    EXPECT_TRUE(fs::is_directory(run.cachesFolder()));
    EXPECT_TRUE(fs::is_empty(run.cachesFolder()));
}
}
