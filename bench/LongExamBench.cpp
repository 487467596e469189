// A long exam in fast motion: a page host on the exam service's video page
// wired to the exam guards as the exam screen wires them, then many host
// updates and a simulated hour of guard ticks, each waited for until its
// work (page scripts, profile check) is done. Reports the timers, threads,
// file descriptors and memory of this (the UI) process before and after:
//   korvalis-bench-long-exam --origin URL --profile-tool PATH [--updates N] [--ticks N] [--warm-up SECONDS]
// Prints one JSON object on the last line of stdout.

#include "BenchLoop.h"
#include "DesktopApplication.h"
#include "ExamGuards.h"
#include "ExamSession.h"
#include "ProcessStats.h"
#include "ProfileCheck.h"
#include "WebEngine.h"
#include "WebViewHost.h"

#include <cstdio>
#include <gtkmm/window.h>
#include <iostream>
#include <vector>

namespace {
using namespace std::chrono_literals;

int fail(const std::string& message)
{
    std::cerr << "korvalis-bench-long-exam: " << message << '\n';
    return 1;
}

// Waits until every guard check started so far has handed back its result.
bool guardsSettled(const ExamSession& session, const int& started, const int& finished)
{
    return BenchLoop::waitUntil([&] { return !session.guardCheckInProgress.load() && finished == started; }, 30s);
}

// Lets threads that have handed back their result end, and queued work run.
ProcessStats settledStats()
{
    BenchLoop::drain();
    BenchLoop::runFor(500ms);
    BenchLoop::drain();
    return ProcessStats::now();
}
}

int main(int argc, char** argv)
{
    std::string origin;
    std::string profileTool;
    int updates = 1000;
    int ticks = 360;
    double warmUpSeconds = 15;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--origin")
            origin = value;
        else if (name == "--profile-tool")
            profileTool = value;
        else if (name == "--updates")
            updates = std::stoi(value);
        else if (name == "--ticks")
            ticks = std::stoi(value);
        else if (name == "--warm-up")
            warmUpSeconds = std::stod(value);
    }
    if (origin.empty() || profileTool.empty())
        return fail("usage: korvalis-bench-long-exam --origin URL --profile-tool PATH [--updates N] [--ticks N] "
                    "[--warm-up SECONDS]");

    DesktopApplication application("com.marlowen.korvalis.bench");
    application.gtkApplication()->register_application();
    application.gtkApplication()->hold();

    WebEngine engine;
    Settings settings = Settings::defaults();
    settings.examServiceOrigin = origin;
    settings.profileToolPath = profileTool;

    int sweeps = 0;
    ExamSession session;
    ExamGuards guards(application, GuardChecks {
                                       [settings](GCancellable* cancellable) { return ProfileCheck::isProfileInstalled(settings, cancellable); },
                                       // Nothing else runs on this display that should be asked to quit.
                                       [&sweeps] { return ++sweeps, std::vector<RunningApplication> {}; },
                                   },
                      session.guardCheckInProgress);
    // The login page goes on to the intro at once, whose token tells the
    // host the candidate's identity, as in an exam.
    // Made before the host so the host lets the view go first, while the
    // window still holds it.
    auto window = std::make_shared<Gtk::Window>();
    auto model = std::make_shared<WebViewModel>(origin + "/login/login?param=Unknown&auto=1");
    const double hostStart = BenchLoop::monotonicSeconds();
    WebViewHost host(model, engine, settings, DownloadDesktop {}, session.page);
    int checksStarted = 0;
    host.setGuardTickHook([&] {
        const bool wasRunning = session.guardCheckInProgress.load();
        guards.runGuardTick();
        if (!wasRunning)
            ++checksStarted;
    });
    window->set_child(host.widget());
    window->set_default_size(1200, 800);
    application.adoptWindow(window);
    window->present();

    PageState& page = session.page;
    if (!BenchLoop::waitUntil([&] { return page.identityNumber.has_value(); }, 60s))
        return fail("the intro page did not tell the identity");
    webkit_web_view_load_uri(host.webView(), (origin + "/exam/playvideo/1").c_str());
    if (!BenchLoop::waitUntil([&] { return model->didFinishLoading() && model->link().find("playvideo") != std::string::npos
                                           && page.maxHeight.has_value(); },
                              60s))
        return fail("the video page was not measured");
    if (!guardsSettled(session, checksStarted, sweeps))
        return fail("the first guard checks did not finish");

    // One update: the identity step, the page scripts (whose measuring
    // reply is awaited) and a guard tick with its profile check.
    auto updateOnce = [&] {
        page.maxHeight.reset();
        host.update();
        return BenchLoop::waitUntil([&] { return page.maxHeight.has_value(); }, 30s)
            && guardsSettled(session, checksStarted, sweeps);
    };
    auto tickOnce = [&] {
        const bool wasRunning = session.guardCheckInProgress.load();
        guards.runGuardTick();
        if (!wasRunning)
            ++checksStarted;
        return guardsSettled(session, checksStarted, sweeps);
    };

    // Warm-up: whatever is made once on first use is made now, and the
    // engine's own start-up work is done (its memory monitor, for one, opens
    // its files some seconds after the engine starts).
    for (int i = 0; i < 20 || BenchLoop::monotonicSeconds() - hostStart < warmUpSeconds; ++i) {
        if (!updateOnce() || !tickOnce())
            return fail("the warm-up did not finish");
    }
    // Checkpoints along the way tell a one-off allocation (a step) from
    // growth with the number of updates (a slope).
    std::vector<std::pair<std::string, ProcessStats>> checkpoints;
    const auto descriptorsBefore = openFileDescriptors();
    checkpoints.emplace_back("before", settledStats());
    const double updatesStart = BenchLoop::monotonicSeconds();
    for (int i = 0; i < updates; ++i) {
        if (!updateOnce())
            return fail("update " + std::to_string(i + 1) + " did not finish");
        if ((i + 1) % 250 == 0 && i + 1 < updates)
            checkpoints.emplace_back(std::to_string(i + 1) + " updates", settledStats());
    }
    const double updatesSeconds = BenchLoop::monotonicSeconds() - updatesStart;
    checkpoints.emplace_back(std::to_string(updates) + " updates", settledStats());
    const int checksBeforeTicks = checksStarted;
    const double ticksStart = BenchLoop::monotonicSeconds();
    for (int i = 0; i < ticks; ++i) {
        if (!tickOnce())
            return fail("guard tick " + std::to_string(i + 1) + " did not finish");
    }
    const double ticksSeconds = BenchLoop::monotonicSeconds() - ticksStart;
    checkpoints.emplace_back(std::to_string(ticks) + " guard ticks", settledStats());

    // What the descriptors opened meanwhile are, for whoever reads the numbers.
    std::string opened;
    for (const auto& [descriptor, target] : openFileDescriptors()) {
        const auto before = descriptorsBefore.find(descriptor);
        if (before == descriptorsBefore.end() || before->second != target)
            opened += std::string(opened.empty() ? "" : ", ") + "\"" + std::to_string(descriptor) + " " + target + "\"";
    }
    std::string points;
    for (const auto& [label, stats] : checkpoints)
        points += std::string(points.empty() ? "" : ", ") + "{\"label\": \"" + label + "\", \"stats\": " + stats.json() + "}";
    std::printf("{\"updates\": %d, \"ticks\": %d, \"profile_checks\": %d, \"tick_checks\": %d, "
                "\"updates_seconds\": %.3f, \"ticks_seconds\": %.3f, "
                "\"checkpoints\": [%s], \"opened_descriptors\": [%s]}\n",
                updates, ticks, checksStarted, checksStarted - checksBeforeTicks, updatesSeconds, ticksSeconds,
                points.c_str(), opened.c_str());
    std::fflush(stdout);
    return 0;
}
