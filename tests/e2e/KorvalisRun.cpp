#include "KorvalisRun.h"

#include <thread>

KorvalisRun::KorvalisRun(const std::map<std::string, std::string>& settings,
                         const ChildProcess::Environment& extraEnvironment)
{
    std::string ini = "[Korvalis]\n";
    for (const auto& [key, value] : settings)
        ini += key + "=" + value + "\n";
    const auto settingsFile = writeFile(home_ / "settings.ini", ini);
    for (const char* folder : {"home", "cache", "state", "config", "data", "runtime"})
        std::filesystem::create_directories(home_ / folder);
    std::filesystem::permissions(home_ / "runtime", std::filesystem::perms::owner_all);

    auto environment = this->environment();
    for (const auto& [name, value] : extraEnvironment)
        environment[name] = value;
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{korvalisBinary(), "--settings", settingsFile},
                                              environment);
}

ChildProcess::Environment KorvalisRun::environment() const
{
    return {
        {"HOME", (home_ / "home").string()},
        {"XDG_CACHE_HOME", (home_ / "cache").string()},
        {"XDG_STATE_HOME", (home_ / "state").string()},
        {"XDG_CONFIG_HOME", (home_ / "config").string()},
        {"XDG_DATA_HOME", (home_ / "data").string()},
        {"XDG_RUNTIME_DIR", (home_ / "runtime").string()},
        {"NO_AT_BRIDGE", "1"},
        {"GDK_BACKEND", "x11"},
    };
}

std::optional<std::string> KorvalisRun::waitForWindow(const std::string& title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const auto found = runCommand({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                       std::to_string(process_->pid()), "--name", "^" + title + "$"});
        if (!found.empty())
            return found.substr(0, found.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string runCommand(const std::vector<std::string>& argv)
{
    ChildProcess command(argv);
    command.waitForExit(std::chrono::seconds(30));
    std::string output;
    for (const auto& line : command.outputLines())
        output += line + "\n";
    return output;
}
