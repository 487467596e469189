#pragma once

#include "ChildProcess.h"
#include "TempFolder.h"

#include <map>
#include <memory>
#include <string>

// One run of the real korvalis binary in a home of its own: temporary HOME
// and XDG folders and a settings file, so that nothing of the machine's user
// is touched and everything it leaves behind can be inspected.
class KorvalisRun {
public:
    // settings: keys of the [Korvalis] group written to the settings file.
    explicit KorvalisRun(const std::map<std::string, std::string>& settings,
                         const ChildProcess::Environment& extraEnvironment = {});

    ChildProcess& process() { return *process_; }
    const TempFolder& home() const { return home_; }
    std::filesystem::path cachesFolder() const { return home_ / "cache/com.marlowen.korvalis"; }
    std::filesystem::path savedStateFolder() const { return home_ / "state/com.marlowen.korvalis.savedState"; }

    // Waits until a window of this process with the title is mapped; returns
    // its X11 id.
    std::optional<std::string> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // The environment every run gets: the folders above.
    ChildProcess::Environment environment() const;

private:
    TempFolder home_;
    std::unique_ptr<ChildProcess> process_;
};

// Runs a command to its end and returns its stdout.
std::string runCommand(const std::vector<std::string>& argv);
