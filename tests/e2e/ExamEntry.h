#pragma once

#include "KorvalisRun.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

// Getting a run of the real binary from its gate into the exam window, and
// looking at what it leaves on disk.
namespace ExamEntry {
using namespace std::chrono_literals;


// A profile folder with the shipped profile installed by the real tool.
inline std::unique_ptr<TempFolder> installedProfiles()
{
    auto profiles = std::make_unique<TempFolder>();
    EXPECT_TRUE(installShippedProfile(profiles->path()));
    return profiles;
}

// Settings of a run against the service, whose profile check passes with the
// profile folder given in the environment.
inline std::map<std::string, std::string> settingsFor(const ExamServiceProcess& service)
{
    return loopbackSettings(service);
}

inline std::map<std::string, int> geometryOf(const std::string& window)
{
    std::map<std::string, int> geometry;
    std::istringstream shell(runCommand({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(shell, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            geometry[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    return geometry;
}

// Top-level windows of the process on screen: its windows and its alerts.
inline std::size_t visibleWindowCount(int pid)
{
    std::istringstream listing(runCommand({"/usr/bin/wmctrl", "-lp"}));
    std::size_t count = 0;
    for (std::string id, desktop, owner, rest; listing >> id >> desktop >> owner && std::getline(listing, rest);)
        count += owner == std::to_string(pid);
    return count;
}

inline bool isFullScreen(const std::string& window)
{
    return KorvalisRun::isFullScreen(window);
}

// Presses "Uygulamayı Aç" (the first button of the gate's column), agrees to
// the closing of other applications when asked, and returns the exam
// window's X11 id.
inline std::optional<std::string> openExamWindow(KorvalisRun& run)
{
    const auto gate = run.waitForWindow("Korvalis'A Hoşgeldiniz");
    if (!gate)
        return std::nullopt;
    // The gate's profile check has run once the size of its output is out.
    if (!run.process().waitForLine(" bytes") || !KorvalisRun::waitUntilDrawn(*gate))
        return std::nullopt;
    const auto geometry = geometryOf(*gate);
    runCommand({"/usr/bin/xdotool", "windowactivate", "--sync", *gate});
    runCommand({"/usr/bin/xdotool", "mousemove", std::to_string(geometry.at("X") + geometry.at("WIDTH") / 2),
                std::to_string(geometry.at("Y") + 45), "click", "1"});
    auto& korvalis = run.process();
    if (!pollUntil([&] {
            return korvalis.waitForLine("Kapatılacak uygulama yok.", 0ms) || korvalis.waitForLine("Uygulamanın Sürümü", 0ms);
        }))
        return std::nullopt;
    if (!korvalis.waitForLine("Kapatılacak uygulama yok.", 2s))
        runCommand({"/usr/bin/xdotool", "key", "Return"});
    return run.waitForWindow("Korvalis");
}

// Whatever a web engine could have left of the exam's site under the folder:
// its storage folders, cookies, local storage, databases, caches. Shader
// caches of the graphics driver are no exam data.
inline std::vector<std::filesystem::path> webDataUnder(const std::filesystem::path& folder)
{
    static const std::regex engineData("(webkit|cookie|localstorage|indexeddb|websql|cachestorage|serviceworker|"
                                       "hsts|networkcache|storage|127\\.0\\.0\\.1)",
                                       std::regex::icase);
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().string().find("mesa_shader_cache") != std::string::npos)
            continue;
        if (std::regex_search(entry.path().filename().string(), engineData))
            found.push_back(entry.path());
    }
    return found;
}
}
