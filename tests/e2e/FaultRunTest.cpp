#include "ExamEntry.h"

#include <csignal>

// The real binary meeting faults from outside: services that are down or
// never answer, a kill in the middle of an exam, a caches entry that cannot
// be removed.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ExamEntry;

TEST(FaultRun, WithTheEchoServiceDownTheExamWindowStaysEmptyWhileTheVersionCheckHangs)
{
    ExamServiceProcess service({"--version-reply", "hang"});
    const std::string closedOrigin = ExamServiceProcess().origin();
    const auto profiles = installedProfiles();
    auto settings = settingsFor(service);
    settings["publicAddressEchoURL"] = closedOrigin + "/";
    KorvalisRun run(settings, {{"KORVALIS_PROFILE_DIR", profiles->path().string()}});
    auto& korvalis = run.process();

    // The version request never ends, and the gate still lets the candidate on.
    // (The service logs each request on stderr.)
    ASSERT_TRUE(pollUntil([&] {
        return service.process().errorOutput().find("/api/v1/identity/version/config paused") != std::string::npos;
    })) << service.process().errorOutput();
    const auto exam = openExamWindow(run);
    ASSERT_TRUE(exam) << korvalis.errorOutput();
    ASSERT_TRUE(korvalis.waitForLine("asdasdasdasd: nil"));

    // Nothing is asked of the exam service, no page is decided, the window
    // is not made full screen and no alert comes up.
    std::this_thread::sleep_for(2s);
    for (const auto& line : korvalis.outputLines()) {
        EXPECT_EQ(line.find("Gelen data tipi"), std::string::npos) << line;
        EXPECT_EQ(line.find("Mevcut Sürüm"), std::string::npos) << line;
    }
    EXPECT_EQ(service.process().errorOutput().find("/login/login"), std::string::npos)
        << service.process().errorOutput();
    EXPECT_FALSE(isFullScreen(*exam));
    EXPECT_EQ(visibleWindowCount(korvalis.pid()), 1u);

    // The request that never ends does not hold the application's end.
    korvalis.signal(SIGTERM);
    EXPECT_EQ(korvalis.waitForExit(), 0);
}

// The echo service is read while the main thread waits; one that takes the
// request and never answers must not keep the window frozen and deaf to a
// termination request for ever. (Takes the read's time-out, about a minute.)
TEST(FaultRun, AnEchoServiceThatNeverAnswersIsGivenUpAndTheRunStillEnds)
{
    ExamServiceProcess service;
    // Its version endpoint takes requests and never answers: the echo here.
    ExamServiceProcess silent({"--version-reply", "hang"});
    const auto profiles = installedProfiles();
    auto settings = settingsFor(service);
    settings["publicAddressEchoURL"] = silent.origin() + "/api/v1/identity/version/config";
    KorvalisRun run(settings, {{"KORVALIS_PROFILE_DIR", profiles->path().string()}});
    auto& korvalis = run.process();

    ASSERT_TRUE(openExamWindow(run)) << korvalis.errorOutput();
    ASSERT_TRUE(pollUntil([&] {
        return silent.process().errorOutput().find("/api/v1/identity/version/config paused") != std::string::npos;
    }));
    // Asked to end while it waits: it ends once the read has given up.
    korvalis.signal(SIGTERM);
    EXPECT_TRUE(korvalis.waitForLine("asdasdasdasd: nil", 120s));
    EXPECT_EQ(korvalis.waitForExit(30s), 0);
}

// After the end of a run that reached the intro page (the exam site set its
// session cookie on the way), by a termination request or by a kill.
TEST(FaultRun, NoCookieStorageOrCacheOfTheExamIsLeftAfterAnEndOrAKill)
{
    ExamServiceProcess service({"--walk", "300"});
    const auto profiles = installedProfiles();
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGKILL ? "kill -9" : "terminate");
        KorvalisRun run(settingsFor(service), {{"KORVALIS_PROFILE_DIR", profiles->path().string()}});
        auto& korvalis = run.process();
        // An entry that no one can remove does not hold up the end either.
        const auto locked = writeFile(run.cachesFolder() / "locked", "x");
        const bool lockedSet = setImmutable(locked, true);

        ASSERT_TRUE(openExamWindow(run)) << korvalis.errorOutput();
        ASSERT_TRUE(korvalis.waitForLine("Gelen data tipi http"));
        // The login page sets the session cookie and walks on to the intro.
        ASSERT_TRUE(korvalis.waitForLine("identityNumber : "));

        korvalis.signal(signal);
        const auto status = korvalis.waitForExit();
        EXPECT_EQ(status, signal == SIGKILL ? 128 + SIGKILL : 0);
        if (lockedSet) {
            EXPECT_TRUE(fs::exists(locked));
            setImmutable(locked, false);
        }
        // (The runtime folder, a tmpfs on a desktop, holds the engine's
        // sandbox sockets and nothing of the site.)
        for (const char* folder : {"home", "cache", "state", "config", "data"})
            EXPECT_EQ(webDataUnder(run.home() / folder), std::vector<fs::path> {}) << folder;
    }
}

// A guard check still waiting for the profile tool when the application
// ends does not outlive it: the tool, and what the tool started, are stopped.
TEST(FaultRun, AProfileToolStillRunningWhenTheExamEndsIsStoppedWithIt)
{
    ExamServiceProcess service;
    TempFolder toolFolder;
    // The gate's two checks get an answer; the first guard check waits.
    const auto tool = writeFile(toolFolder / "profiles",
                                "#!/bin/sh\n"
                                "cd \"$(dirname \"$0\")\"\n"
                                "echo run >> runs\n"
                                "if [ \"$(wc -l < runs)\" -ge 3 ]; then\n"
                                "  echo $$ > tool.pid\n"
                                "  sleep 60 &\n"
                                "  echo $! > child.pid\n"
                                "  wait\n"
                                "fi\n"
                                "echo attribute: profileIdentifier: BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911E7\n");
    fs::permissions(tool, fs::perms::owner_all);
    auto settings = settingsFor(service);
    settings["profileToolPath"] = tool.string();
    KorvalisRun run(settings);
    auto& korvalis = run.process();

    ASSERT_TRUE(openExamWindow(run)) << run.transcript();
    ASSERT_TRUE(pollUntil([&] { return fs::exists(toolFolder / "child.pid"); })) << run.transcript();

    korvalis.signal(SIGTERM);
    EXPECT_EQ(korvalis.waitForExit(), 0) << run.transcript();
    EXPECT_TRUE(processInFileEndsWithin(toolFolder / "tool.pid", 5s));
    EXPECT_TRUE(processInFileEndsWithin(toolFolder / "child.pid", 5s));
}
}
