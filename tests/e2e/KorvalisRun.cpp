/*
 * Drives one run of the application on an X display through external tools. The constructor writes
 * the settings file and folders into a temporary home, then starts the binary with an environment
 * confined to them. Window queries use xdotool on the process id, and every wait is a pollUntil
 * loop over such queries. Input is sent as keystrokes after the window is activated. The gate
 * helper keeps gateFocus_ across calls, so its Tab count depends on every earlier press made
 * through it. The free helpers run commands under timeout and count pixels with ImageMagick.
 */
#include "KorvalisRun.h"

#include <algorithm>
#include <array>
#include <glib.h>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The gate's buttons in the order the Tab key visits them.
const std::array<std::string, 4> kGateButtons = {"Uygulamayı Aç", "Profili Yükle", "Uygulamadan Çık", "Uygulamayı Sil"};

// A last line without a newline is kept, but a trailing newline adds no empty line: "1\n2" and
// "1\n2\n" both give 1, 2, and empty text gives nothing.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    if (start < text.size())
        result.push_back(text.substr(start));
    return result;
}
}

KorvalisRun::KorvalisRun(const std::map<std::string, std::string>& settings,
                         const ChildProcess::Environment& extraEnvironment)
{
    std::string ini = "[Korvalis]\n";
    for (const auto& [key, value] : settings)
        ini += key + "=" + value + "\n";
    // The file sits at the root of the temporary home, beside the folders.
    const auto settingsFile = writeFile(home_ / "settings.ini", ini);
    for (const char* folder : {"home", "cache", "state", "config", "data", "runtime", "profiles"})
        std::filesystem::create_directories(home_ / folder);
    // Narrowed to 0700, the mode XDG_RUNTIME_DIR expects.
    std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);

    auto environment = this->environment();
    // Extra variables replace base ones by name; a caller's KORVALIS_PROFILE_DIR, for example,
    // replaces the run's own profile folder.
    for (const auto& [name, value] : extraEnvironment)
        environment[name] = value;
    // The process starts here, with the settings file passed on the command line.
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{korvalisBinary(), "--settings", settingsFile},
                                              environment);
}

ChildProcess::Environment KorvalisRun::environment() const
{
    // The session bus address points into the run's own runtime folder rather than at any bus of
    // the machine, and GDK_BACKEND=x11 puts the toolkit on the X display that xdotool and xprop
    // work with.
    return {
        {"HOME", (home_ / "home").string()},
        {"XDG_CACHE_HOME", (home_ / "cache").string()},
        {"XDG_STATE_HOME", (home_ / "state").string()},
        {"XDG_CONFIG_HOME", (home_ / "config").string()},
        {"XDG_DATA_HOME", (home_ / "data").string()},
        {"XDG_RUNTIME_DIR", (home_ / "runtime").string()},
        {"KORVALIS_PROFILE_DIR", profileFolder().string()},
        // No session bus and no accessibility: a bus started on demand (D-Bus
        // autolaunch) outlives the run on the display and announces an
        // accessibility bus in this run's runtime folder, which is gone when
        // the next run's web engine tries to hand it to its sandbox (and
        // stops the application).
        {"NO_AT_BRIDGE", "1"},
        {"GTK_A11Y", "none"},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home_ / "runtime/no-bus").string()},
        {"GDK_BACKEND", "x11"},
    };
}

std::string KorvalisRun::transcript()
{
    std::string text = "--- stdout\n";
    // stdout comes from the collected lines, so each one gets its newline back here.
    for (const auto& line : process_->outputLines())
        text += line + "\n";
    return text + "--- stderr\n" + process_->errorOutput();
}

std::optional<std::string> KorvalisRun::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    std::optional<std::string> found;
    pollUntil(
        [&] {
            // Returns the id of the first window, in the map's id order, whose whole title equals
            // title; an empty title matches untitled alerts.
            for (const auto& [window, windowTitle] : visibleWindows())
                if (windowTitle == title) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

bool KorvalisRun::waitUntilDrawn(const std::string& window, std::chrono::milliseconds timeout)
{
    return pollUntil(
        [&] {
            // Each look overwrites the same screenshot. Any pixel that is not black within 1%
            // counts as drawn: an 800x600 window with 479999 black pixels passes, and empty
            // identify output counts as not drawn.
            const auto shot = saveScreenshot("last-drawn-check", window);
            const auto size = runCommand({"/usr/bin/identify", "-format", "%[fx:w*h]", shot.string()});
            return !size.empty() && countPixelsNear(shot, "black", 1) < std::stoul(size);
        },
        timeout);
}

bool KorvalisRun::waitForWindowGone(const std::string& title, std::chrono::milliseconds timeout)
{
    return pollUntil(
        [&] {
            const auto windows = visibleWindows();
            return std::none_of(windows.begin(), windows.end(), [&](const auto& entry) { return entry.second == title; });
        },
        timeout);
}

std::map<std::string, std::string> KorvalisRun::visibleWindows()
{
    std::map<std::string, std::string> windows;
    for (const auto& window :
         lines(runCommand({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(process_->pid())}))) {
        const auto name = runCommand({"/usr/bin/xdotool", "getwindowname", window});
        windows[window] = name.substr(0, name.find('\n'));
    }
    return windows;
}

std::optional<std::string> KorvalisRun::waitForAlert(std::chrono::milliseconds timeout)
{
    return waitForWindow("", timeout);
}

bool KorvalisRun::answerAlert(std::size_t button)
{
    const auto alert = waitForAlert();
    if (!alert || !waitUntilDrawn(*alert))
        return false;
    // Tabs move the focus from the first button, which an alert starts with: button 2 sends Tab,
    // Tab, Return.
    std::vector<std::string> keys(button, "Tab");
    keys.push_back("Return");
    pressKeys(*alert, keys);
    return true;
}

bool KorvalisRun::agreeToClosingOtherApplications()
{
    const std::string nothingToClose = "Kapatılacak uygulama yok.";
    // Zero-timeout looks are repeated until either the line about nothing to close has appeared or
    // an alert is up.
    if (!pollUntil([&] { return process_->waitForLine(nothingToClose, 0ms) || waitForAlert(0ms); }))
        return false;
    // The line is checked first, so the alert is answered with its first button only when that
    // line is absent.
    return process_->waitForLine(nothingToClose, 0ms) || answerAlert(0);
}

bool KorvalisRun::pressGateButton(const std::string& label)
{
    const auto button = std::find(kGateButtons.begin(), kGateButtons.end(), label);
    const auto gate = waitForWindow(kGateTitle);
    // An unknown label fails before any key is sent, and leaves gateFocus_ as it was.
    if (button == kGateButtons.end() || !gate || !waitUntilDrawn(*gate))
        return false;
    const auto target = static_cast<std::size_t>(button - kGateButtons.begin());
    // Tab goes round: from the last button it comes back to the first.
    std::vector<std::string> keys((target + kGateButtons.size() - gateFocus_) % kGateButtons.size(), "Tab");
    keys.push_back("Return");
    pressKeys(*gate, keys);
    // Later calls count their Tabs from this button.
    gateFocus_ = target;
    return true;
}

bool KorvalisRun::isFullScreen(const std::string& window)
{
    // True when the fullscreen atom is among the window's _NET_WM_STATE atoms; a failed xprop
    // gives false.
    return runCommand({"/usr/bin/xprop", "-id", window, "_NET_WM_STATE"}).find("_NET_WM_STATE_FULLSCREEN")
        != std::string::npos;
}

std::map<std::string, std::string> loopbackSettings(const ExamServiceProcess& service)
{
    // Every service setting points at the service's origin; the echo URL adds a trailing slash.
    return {{"examServiceOrigin", service.origin()},
            {"publicAddressEchoURL", service.origin() + "/"},
            {"versionConfigOrigin", service.origin()},
            {"profileToolPath", korvalisProfilesBinary()}};
}

std::string runCommand(const std::vector<std::string>& argv)
{
    // Read to the end of the output, not only to the end of the process: a
    // last line without a newline counts too. A command that hangs (a window
    // that never gets the focus) is stopped after 30 seconds.
    std::vector<char*> arguments = {const_cast<char*>("/usr/bin/timeout"), const_cast<char*>("30")};
    // Unlike the stage's run helper, this one ignores the exit status; a spawn failure gives an
    // empty string.
    for (const auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    g_autofree gchar* output = nullptr;
    if (!g_spawn_sync(nullptr, arguments.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &output,
                      nullptr, nullptr, nullptr))
        return {};
    return output ? output : "";
}

void pressKeys(const std::string& window, const std::vector<std::string>& keys)
{
    // Keys go to the window that has the input focus; --sync waits until the
    // window manager has given it.
    runCommand({"/usr/bin/xdotool", "windowactivate", "--sync", window});
    // --clearmodifiers lifts any held modifiers while the keys are sent, and --delay 50 waits 50
    // ms between keys.
    std::vector<std::string> command = {"/usr/bin/xdotool", "key", "--clearmodifiers", "--delay", "50"};
    command.insert(command.end(), keys.begin(), keys.end());
    runCommand(command);
}

bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // Looks once more after the deadline, so a condition that comes true at the very end still
        // counts; a 0 ms timeout gives two looks.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

std::size_t countPixelsNear(const std::filesystem::path& image, const std::string& colour, int fuzzPercent)
{
    // The matching pixels become transparent; the negated alpha channel is
    // white exactly there, so its mean brightness times the area counts them.
    const auto counted = runCommand({"/usr/bin/convert", image.string(), "-alpha", "off", "-fuzz",
                                     std::to_string(fuzzPercent) + "%", "-transparent", colour, "-alpha", "extract",
                                     "-negate", "-format", "%[fx:round(mean*w*h)]\n", "info:"});
    // Empty output counts as 0: a 100x100 image with a mean of 0.25 gives 2500.
    return counted.empty() ? 0 : std::stoul(counted);
}

bool installShippedProfile(const std::filesystem::path& profileFolder)
{
    // Runs the tool's install command with KORVALIS_PROFILE_DIR set to the folder, waits for it,
    // and is true only on exit status 0.
    ChildProcess install({korvalisProfilesBinary(), "install", KORVALIS_SOURCE_DIR "/resources/korvalis.mobileconfig"},
                         {{"KORVALIS_PROFILE_DIR", profileFolder.string()}});
    return install.waitForExit() == 0;
}
