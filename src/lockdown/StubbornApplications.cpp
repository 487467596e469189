/*
 * Follows asked applications from one sweep to the next. afterSweep adds the overlays and picks
 * out those still running since the last request. end sends them SIGTERM and schedules SIGKILL
 * through a one-shot main-loop timeout.
 */
#include "StubbornApplications.h"

#include "ApplicationCloser.h"
#include "Diagnostics.h"

#include <csignal>
#include <glibmm/main.h>

namespace {
std::string nameOf(const RunningApplication& application)
{
    return application.localizedName.value_or(application.bundleIdentifier.value_or("?"));
}

std::string describe(const std::string& name, int pid)
{
    return name + " (pid " + std::to_string(pid) + ")";
}
}

StubbornApplications::StubbornApplications(RunningApplicationSource& applications)
    : applications_(applications)
{
}

void StubbornApplications::afterSweep(std::vector<RunningApplication> asked)
{
    // Overlays are filtered by the sweep's own keep list, then appended so they are tracked like
    // any other application that was asked.
    for (auto& overlay : applications_.applicationsBypassingTheWindowManager()) {
        if (!ApplicationCloser::isAskedToQuit(overlay))
            continue;
        applications_.terminate(overlay);
        asked.push_back(std::move(overlay));
    }

    std::map<int, Asked> askedNow;
    for (const auto& application : asked) {
        // Pids of 0 or below are skipped, and so is a pid already seen in this sweep, so each
        // process counts once.
        if (application.pid <= 0 || askedNow.contains(application.pid))
            continue;
        auto before = askedBefore_.find(application.pid);
        if (before != askedBefore_.end() && before->second.process.isRunning()) {
            // Asked at the last sweep, and still here.
            end(std::move(before->second));
            continue;
        }
        if (auto process = ProcessHandle::open(application.pid))
            askedNow.emplace(application.pid, Asked {std::move(*process), nameOf(application)});
    }
    // Replacing the map drops each process not asked this time, such as one that has quit.
    askedBefore_ = std::move(askedNow);
}

void StubbornApplications::end(Asked asked)
{
    // Entries whose timeout has fired are pruned first. A pending entry for the same pid means
    // SIGKILL is already scheduled, so nothing is sent twice.
    std::erase_if(ending_, [](const Ending& ending) { return !ending.kill.connected(); });
    for (const auto& ending : ending_)
        if (ending.asked.process.pid() == asked.process.pid())
            return;
    if (!asked.process.belongsToThisUser() || !asked.process.signal(SIGTERM))
        return;
    writeDiagnosticLine("Ended an application that did not quit: " + describe(asked.name, asked.process.pid()));

    // std::list keeps each element at a fixed address, so the lambda's reference stays valid as
    // other entries are added or pruned.
    auto& ending = ending_.emplace_back(Ending {std::move(asked), {}});
    ending.kill = Glib::signal_timeout().connect(
        [&ending] {
            if (ending.asked.process.isRunning() && ending.asked.process.signal(SIGKILL))
                writeDiagnosticLine("Killed an application that did not end: "
                                    + describe(ending.asked.name, ending.asked.process.pid()));
            // Returning false makes this a single check, 3000 ms after SIGTERM.
            return false;
        },
        kKillDelayMilliseconds);
}
