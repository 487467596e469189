#pragma once

#include "ChildProcess.h"
#include "Screenshot.h"
#include "TempFolder.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

// One run of the real korvalis binary in a home of its own: temporary HOME
// and XDG folders, a profile folder and a settings file, so that nothing of
// the machine's user is touched and everything it leaves behind can be
// inspected.
class KorvalisRun {
public:
    static inline const std::string kGateTitle = "Korvalis'A Hoşgeldiniz";
    static inline const std::string kExamTitle = "Korvalis";

    // settings: keys of the [Korvalis] group written to the settings file.
    explicit KorvalisRun(const std::map<std::string, std::string>& settings,
                         const ChildProcess::Environment& extraEnvironment = {});

    ChildProcess& process() { return *process_; }
    // What the run wrote so far, stdout then stderr: for failure messages.
    std::string transcript();
    const TempFolder& home() const { return home_; }
    std::filesystem::path cachesFolder() const { return home_ / "cache/com.marlowen.korvalis"; }
    std::filesystem::path savedStateFolder() const { return home_ / "state/com.marlowen.korvalis.savedState"; }
    std::filesystem::path restoreCounterFile() const { return savedStateFolder() / "restorecount.plist"; }
    // KORVALIS_PROFILE_DIR of the run (unless the caller gave another): the
    // profile tool lists what is in it.
    std::filesystem::path profileFolder() const { return home_ / "profiles"; }

    // Waits until a window of this process with the title is mapped; returns
    // its X11 id.
    std::optional<std::string> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until the mapped window has drawn itself: a window is mapped
    // before its first frame, and under load that frame can take seconds
    // (it is black until then, and takes no clicks).
    static bool waitUntilDrawn(const std::string& window, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Waits until no window of this process with the title is mapped.
    bool waitForWindowGone(const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Titles of the mapped top-level windows of this process, by X11 id:
    // its windows and its alerts.
    std::map<std::string, std::string> visibleWindows();

    // Alerts are message dialogs without a title of their own.
    std::optional<std::string> waitForAlert(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Presses a button of the alert that is up, by its place (0 is the first,
    // the default one), with the keyboard: the first button has the focus
    // when an alert opens.
    bool answerAlert(std::size_t button);

    // The gate's question about the other running applications, after
    // "Uygulamayı Aç": nothing to close (on a display of the test's own), or
    // the candidate agrees with "Evet".
    bool agreeToClosingOtherApplications();

    // Presses a button of the gate screen by its label, with the keyboard.
    // GTK keeps the focus on the button that was pressed last (also across
    // an alert that it opened), so the run follows the focus from the first
    // button, which has it when the gate opens. Only for gates that are
    // never clicked with the mouse.
    bool pressGateButton(const std::string& label);

    // Whether the window manager shows the window in full screen.
    static bool isFullScreen(const std::string& window);

    // The environment every run gets: the folders above.
    ChildProcess::Environment environment() const;

private:
    TempFolder home_;
    std::unique_ptr<ChildProcess> process_;
    std::size_t gateFocus_ = 0;
};

// Settings for a run against the loopback exam service (whose version reply
// it also asks) and the real profile tool.
std::map<std::string, std::string> loopbackSettings(const ExamServiceProcess& service);

// Runs a command to its end and returns its stdout.
std::string runCommand(const std::vector<std::string>& argv);

// Gives the window the input focus and presses the keys (xdotool names:
// "Tab", "Return", "shift+Tab").
void pressKeys(const std::string& window, const std::vector<std::string>& keys);

// Polls the condition, sleeping between looks, until it holds or the time is
// up; its last answer. The state of another process can only be looked at,
// not awaited.
bool pollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(30));


// How many pixels of the image are within fuzzPercent of the colour (any
// ImageMagick colour text, "#1a5fb4", "rgb(255,59,48)").
std::size_t countPixelsNear(const std::filesystem::path& image, const std::string& colour, int fuzzPercent);

// Installs the profile that ships with the application into the folder, with
// the real profile tool.
bool installShippedProfile(const std::filesystem::path& profileFolder);
