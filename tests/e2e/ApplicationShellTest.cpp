#include "KorvalisRun.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;
const std::string kMainWindowTitle = "Korvalis'A Hoşgeldiniz";

struct Rejected {
    const char* key;
    std::string value;
};

TEST(ApplicationShell, UnusableSettingsEndTheRunWithStatusTwoBeforeAnyWindow)
{
    const std::vector<Rejected> cases = {
        {"examServiceOrigin", "http://sinav.example.org"},
        {"versionConfigOrigin", "ftp://127.0.0.1"},
        {"publicAddressEchoURL", "http://echo.example.org/"},
        {"installedApplicationPath", "opt/korvalis"},
        {"installedApplicationPath", "/"},
        // An empty identifier would be found in any output of the profile tool.
        {"requiredProfileIdentifier", ""},
        {"examServiceOrign", "https://sinav.example.org"},
    };
    for (const auto& c : cases) {
        // No display at all: the check must come first.
        KorvalisRun run({{c.key, c.value}}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_EQ(run.process().waitForExit(), 2) << c.key << "=" << c.value;
        const auto error = run.process().errorOutput();
        EXPECT_NE(error.find(std::string(c.key) + ": "), std::string::npos) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }
}

TEST(ApplicationShell, ASettingsFileThatCannotBeReadIsAnError)
{
    TempFolder temp;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {korvalisBinary(), "--settings", (temp / "missing.ini").string()},
             {korvalisBinary(), "--settings"},
         }) {
        ChildProcess run(arguments, {{"DISPLAY", ""}});
        EXPECT_EQ(run.waitForExit(), 2);
        EXPECT_FALSE(run.errorOutput().empty());
    }
    ChildProcess fromEnvironment({korvalisBinary()}, {{"DISPLAY", ""}, {"KORVALIS_SETTINGS", (temp / "nope.ini").string()}});
    EXPECT_EQ(fromEnvironment.waitForExit(), 2);
    EXPECT_NE(fromEnvironment.errorOutput().find("nope.ini"), std::string::npos);
}

TEST(ApplicationShell, HelpAndVersionNeedNoDisplay)
{
    ChildProcess version({korvalisBinary(), "--version"}, {{"DISPLAY", ""}});
    EXPECT_EQ(version.waitForExit(), 0);
    EXPECT_TRUE(version.waitForLine("korvalis 1."));
    // The tests run the development build, which lets them name their own
    // settings and profile folder.
    EXPECT_TRUE(version.waitForLine("development build"));
    ChildProcess help({korvalisBinary(), "--help"}, {{"DISPLAY", ""}});
    EXPECT_EQ(help.waitForExit(), 0);
    EXPECT_TRUE(help.waitForLine("--settings PATH"));
}

// Settings for a run against the loopback exam service, whose version reply
// raises no alert.
std::map<std::string, std::string> serviceSettings(const ExamServiceProcess& service)
{
    return {{"examServiceOrigin", service.origin()},
            {"publicAddressEchoURL", service.origin() + "/"},
            {"versionConfigOrigin", service.origin()}};
}

// Every way out is a terminate request: the caches folder is emptied (and
// kept) and the process ends normally.
TEST(ApplicationShell, TerminationSignalsEmptyTheCachesFolderAndExitNormally)
{
    ExamServiceProcess service;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        KorvalisRun run(serviceSettings(service));
        writeFile(run.cachesFolder() / ".hidden", "x");
        writeFile(run.cachesFolder() / "WebKit" / "entry", "x");
        ASSERT_TRUE(run.waitForWindow(kMainWindowTitle)) << run.process().errorOutput();

        run.process().signal(signal);

        EXPECT_EQ(run.process().waitForExit(), 0) << "signal " << signal;
        EXPECT_TRUE(fs::is_directory(run.cachesFolder()));
        EXPECT_TRUE(fs::is_empty(run.cachesFolder())) << "signal " << signal;
    }
}

TEST(ApplicationShell, ClosingTheLastWindowDoesNotEndTheApplication)
{
    ExamServiceProcess service;
    KorvalisRun run(serviceSettings(service));
    const auto window = run.waitForWindow(kMainWindowTitle);
    ASSERT_TRUE(window);

    runCommand({"/usr/bin/wmctrl", "-i", "-c", *window});

    // The window goes away but the process keeps running until asked to end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!runCommand({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(run.process().pid())})
                .empty()
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(runCommand({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(run.process().pid())}), "");
    EXPECT_FALSE(run.process().waitForExit(std::chrono::seconds(2)));
    run.process().signal(SIGTERM);
    EXPECT_EQ(run.process().waitForExit(), 0);
}

// On Linux nothing like a dock icon brings a closed window back: starting
// the application again does, on the desktop's session bus. The second copy
// hands over and ends without touching what the first one holds.
TEST(ApplicationShell, StartingItAgainBringsTheRunningCopysClosedWindowBack)
{
    ChildProcess bus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"});
    std::optional<std::string> address;
    ASSERT_TRUE(pollUntil([&] {
        const auto lines = bus.outputLines();
        if (!lines.empty())
            address = lines.front();
        return address.has_value();
    })) << bus.errorOutput();

    ExamServiceProcess service;
    KorvalisRun run(serviceSettings(service), {{"DBUS_SESSION_BUS_ADDRESS", *address}});
    writeFile(run.cachesFolder() / "entry", "x");
    const auto window = run.waitForWindow(kMainWindowTitle);
    ASSERT_TRUE(window) << run.transcript();
    runCommand({"/usr/bin/wmctrl", "-i", "-c", *window});
    ASSERT_TRUE(run.waitForWindowGone(kMainWindowTitle));

    auto environment = run.environment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = *address;
    ChildProcess second({korvalisBinary(), "--settings", (run.home() / "settings.ini").string()}, environment);
    EXPECT_EQ(second.waitForExit(), 0) << second.errorOutput();
    EXPECT_EQ(run.waitForWindow(kMainWindowTitle), window) << run.transcript();
    EXPECT_TRUE(fs::exists(run.cachesFolder() / "entry"));
    EXPECT_FALSE(run.process().waitForExit(std::chrono::milliseconds(0)));

    run.process().signal(SIGTERM);
    EXPECT_EQ(run.process().waitForExit(), 0);
}
}
