#pragma once

#include "ChildProcess.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Runs of the real binaries in a Wayland compositor of their own: cage (the
// kiosk exam session) or another one. cage refuses to run as root, so
// everything runs as an unprivileged user that the test creates when
// missing, from copies of the binaries and data in a folder that user can
// read (the checkout may be in one it cannot enter), with a private runtime
// folder and session bus. The user interface is driven through the
// accessibility bus (cage has no virtual keyboard or pointer).
namespace Kiosk {

struct User {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The test's unprivileged user, created when missing; absent when the test
// does not run as root (then it cannot start cage as another user).
std::optional<User> testUser();

// One object on the accessibility bus: window coordinates.
struct AccessibleObject {
    int depth = 0;
    std::string role;
    std::string name;
    std::string description;
    int x = 0, y = 0, width = 0, height = 0;
};

class Stage {
public:
    // settings: keys of the [Korvalis] group of the run's settings file.
    Stage(const User& user, const std::map<std::string, std::string>& settings);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path bin() const { return root_ / "bin"; }
    // HOME and the XDG folders of the run, by name: home, cache, state,
    // config, data.
    std::filesystem::path folder(const std::string& name) const { return root_ / "user" / name; }
    std::filesystem::path runtime() const { return root_ / "runtime"; }
    std::filesystem::path settingsFile() const { return root_ / "settings.ini"; }

    // Gives the file or folder, and all in it, to the user.
    void handOver(const std::filesystem::path& path) const;
    // A command line that runs argv as the user with exactly this
    // environment.
    std::vector<std::string> asUser(const std::vector<std::string>& argv, const ChildProcess::Environment& environment) const;
    // What a session needs: the run's folders and session bus, the profile
    // folder and settings, a headless compositor with software rendering.
    ChildProcess::Environment sessionEnvironment() const;

    // The programs of the kiosk exam session and of the test's own tools.
    std::vector<std::string> korvalisSession() const { return {(bin() / "korvalis-session").string()}; }
    std::vector<std::string> korvalis() const { return {(bin() / "korvalis").string()}; }
    std::string tool(const std::string& name) const { return (root_ / "tools" / name).string(); }

    // The accessibility bus's view of Korvalis's windows.
    std::vector<AccessibleObject> accessibleTree() const;
    std::optional<AccessibleObject> findAccessible(const std::string& role, const std::string& name) const;
    // Waits (bounded) until an object with the role and name is there.
    std::optional<AccessibleObject> waitForAccessible(const std::string& role, const std::string& name,
                                                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    bool waitForAccessibleGone(const std::string& role, const std::string& name,
                               std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Presses the push button called label (its name, tooltip or label).
    bool press(const std::string& label) const;

    // A screenshot of the compositor's output on the display (in the run's
    // runtime folder) saved as NAME.png in the tests' artifacts folder.
    std::optional<std::filesystem::path> screenshot(const std::string& name,
                                                    const std::string& waylandDisplay = "wayland-0") const;

private:
    void copyRunFiles();
    void startSessionBus();
    void endLeftovers();

    User user_;
    std::filesystem::path root_;
    std::unique_ptr<ChildProcess> sessionBus_;
    std::string busAddress_;
};

// Width and height of a PNG image.
std::optional<std::pair<int, int>> imageSize(const std::filesystem::path& image);
// The colour of one pixel as ImageMagick writes it ("srgb(255,149,0)").
std::string pixelAt(const std::filesystem::path& image, int x, int y);

}
