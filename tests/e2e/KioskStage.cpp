/*
 * Prepares and removes a staged run of the application as an unprivileged user: a folder under
 * /tmp that anyone can traverse, holding copies of the binaries, tools, data and shipped profile,
 * a settings file, per-user XDG folders and a private runtime folder with its own session bus. The
 * constructor does these steps in a fixed order, because the bus needs the owned runtime folder,
 * and its address then goes into every command built through asUser and sessionEnvironment.
 * Accessibility queries and button presses run the copied atspi-driver tool as that user and parse
 * its output. The destructor stops the bus, kills any leftover processes of the user that name
 * this runtime folder, and deletes the tree.
 */
#include "KioskStage.h"

#include "KorvalisRun.h"
#include "TempFolder.h"

#include <csignal>
#include <fstream>
#include <glib.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Kiosk {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The account that testUser looks up, or creates when running as root, and the name used in chown
// failure messages.
constexpr const char* kUserName = "korvalis-kiosk";

// status is the command's exit code, or -1 when it did not exit normally or could not be spawned;
// a command stopped by timeout exits with 124. output is all of its stdout.
struct Result {
    int status = -1;
    std::string output;
};

// Runs a command to its end, 30 seconds at most.
Result run(const std::vector<std::string>& argv)
{
    // The pointers point into the strings of argv, so argv must outlive the spawn; prefixing with
    // timeout 30 keeps a hung tool from stalling the test.
    std::vector<char*> arguments = {const_cast<char*>("/usr/bin/timeout"), const_cast<char*>("30")};
    for (const auto& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    // g_spawn_sync expects a null-terminated argument array.
    arguments.push_back(nullptr);
    // g_autofree frees the captured stdout on every return path.
    g_autofree gchar* output = nullptr;
    int waitStatus = 0;
    // Without G_SPAWN_SEARCH_PATH the program must be given as an absolute path; stderr is
    // discarded. A spawn failure returns the default Result: status -1 and empty output.
    if (!g_spawn_sync(nullptr, arguments.data(), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr, nullptr, &output,
                      nullptr, &waitStatus, nullptr))
        return {};
    // waitStatus is a raw wait status: an exit code of 2 gives status 2, while a process killed by
    // a signal gives -1.
    return {WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1, output ? output : ""};
}

// Returns nullopt when the password database has no such account.
std::optional<User> lookUp()
{
    const passwd* entry = getpwnam(kUserName);
    if (!entry)
        return std::nullopt;
    return User{kUserName, entry->pw_uid, entry->pw_gid};
}

// Throws on failure, so a stage never goes on with folders the user cannot write; changing the
// owner needs root.
void own(const fs::path& path, const User& user)
{
    if (::chown(path.c_str(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to " + user.name);
}

// Overwrites an existing copy and then forces mode 0755, so the unprivileged user can read and
// execute it whatever the source's mode was.
void copyExecutable(const fs::path& from, const fs::path& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                            | fs::perms::others_exec);
}

// An unset or empty variable falls back to test-artifacts, relative to the current directory.
fs::path artifactsFolder()
{
    const char* folder = std::getenv("KORVALIS_TEST_ARTIFACTS");
    return folder && *folder ? fs::path(folder) : fs::path("test-artifacts");
}

// Splits on tabs and keeps the empty fields between adjacent tabs. A trailing tab adds no field,
// because getline fails at the end of the stream: "a\t\tb" gives a, "", b, while "a\t" gives only
// a.
std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        result.push_back(field);
    return result;
}

// The environ file is NUL-separated. If it cannot be read (the process is gone, or access is
// refused), it yields no entries and so false. Only an exact entry counts, so a longer runtime
// path that begins with this one does not match.
bool mentionsRuntime(pid_t pid, const std::string& runtimeEntry)
{
    std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    for (std::string entry; std::getline(environ, entry, '\0');)
        if (entry == runtimeEntry)
            return true;
    return false;
}
}

// An existing account is reused. Only root creates one: a system user with its own group, no home
// and a nologin shell. The useradd result is ignored; the second lookup decides.
std::optional<User> testUser()
{
    if (auto user = lookUp())
        return user;
    if (geteuid() != 0)
        return std::nullopt;
    run({"/usr/sbin/useradd", "--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
         "/usr/sbin/nologin", kUserName});
    return lookUp();
}

Stage::Stage(const User& user, const std::map<std::string, std::string>& settings)
    : user_(user)
{
    // Under /tmp whatever TMPDIR says: the user must be able to enter it.
    std::string pattern = "/tmp/korvalis-kiosk.XXXXXX";
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700, so root_ is read
    // back from pattern.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    // Widened to 0755 so the user can reach bin, tools, data and the settings file inside it.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                               | fs::perms::others_read | fs::perms::others_exec);
    // Must come before the settings are written, since profileToolPath points at the copy in bin.
    copyRunFiles();

    // This copy overrides any profileToolPath the caller passed.
    auto all = settings;
    // The copy: the build tree's may be in a folder the user cannot enter.
    all["profileToolPath"] = (bin() / "korvalis-profiles").string();
    // One key=value line for each entry, in std::map key order, under a single [Korvalis] group;
    // values are written unescaped.
    std::string ini = "[Korvalis]\n";
    for (const auto& [key, value] : all)
        ini += key + "=" + value + "\n";
    writeFile(settingsFile(), ini);

    // Each folder is created under root_/user and then given to the user, who writes to it as HOME
    // or an XDG folder.
    for (const char* name : {"home", "cache", "state", "config", "data"}) {
        fs::create_directories(folder(name));
        own(folder(name), user_);
    }
    // Created, narrowed to 0700 and then chowned, so only the user can use it, as XDG_RUNTIME_DIR
    // requires.
    fs::create_directory(runtime());
    fs::permissions(runtime(), fs::perms::owner_all);
    own(runtime(), user_);
    // The last step: the bus runs as the user and creates its socket in the runtime folder it now
    // owns.
    startSessionBus();
}

Stage::~Stage()
{
    // Releases the bus before the sweep of processes and before removing the folder that holds its
    // socket.
    sessionBus_.reset();
    endLeftovers();
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root_, error);
}

void Stage::copyRunFiles()
{
    // korvalis-session is taken from the folder that holds the built korvalis binary.
    const fs::path built = fs::path(korvalisBinary()).parent_path();
    fs::create_directories(bin());
    copyExecutable(korvalisBinary(), bin() / "korvalis");
    // Built beside korvalis, as it is installed beside it.
    copyExecutable(built / "korvalis-session", bin() / "korvalis-session");
    copyExecutable(korvalisProfilesBinary(), bin() / "korvalis-profiles");
    fs::create_directories(root_ / "tools");
    // The tools come from the source tree and go to root_/tools, where tool() looks for them.
    for (const char* tool : {"atspi-driver", "file-manager-probe"})
        copyExecutable(fs::path(KORVALIS_SOURCE_DIR) / "tests/e2e/tools" / tool, root_ / "tools" / tool);
    fs::create_directories(root_ / "data");
    for (const char* resource : {"loading.json", "korvalis.mobileconfig"})
        fs::copy_file(fs::path(KORVALIS_SOURCE_DIR) / "resources" / resource, root_ / "data" / resource);
    fs::create_directories(root_ / "profiles");
    // Installs the profile into the staged profile folder with the real profile tool; a failure
    // aborts the constructor.
    if (!installShippedProfile(root_ / "profiles"))
        throw std::runtime_error("the profile tool did not install the shipped profile");
}

void Stage::startSessionBus()
{
    // dbus-daemon stays in the foreground as the user, listens on a socket in the runtime folder,
    // and with --print-address=1 writes its address to stdout.
    sessionBus_ = std::make_unique<ChildProcess>(
        asUser({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                "--address=unix:path=" + (runtime() / "bus").string(), "--print-address=1"},
               {{"HOME", folder("home").string()},
                {"XDG_RUNTIME_DIR", runtime().string()},
                {"PATH", "/usr/bin:/bin"}}));
    // Without the printed address line, the bus's stderr goes into the exception message.
    const auto address = sessionBus_->waitForLine("unix:path=");
    if (!address)
        throw std::runtime_error("the session bus did not start: " + sessionBus_->errorOutput());
    // Used by sessionEnvironment and by the atspi-driver commands, which reach the bus through
    // DBUS_SESSION_BUS_ADDRESS.
    busAddress_ = *address;
}

void Stage::endLeftovers()
{
    // What the bus started on demand (the accessibility bus and registry)
    // and anything else of this run: only processes of the user that name
    // this run's private runtime folder.
    const std::string runtimeEntry = "XDG_RUNTIME_DIR=" + runtime().string();
    // Up to 50 rounds 100 ms apart, about 5 seconds in all. Another round follows only if this one
    // killed something, so processes started while others were being killed are caught too.
    for (int round = 0; round < 50; ++round) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const auto name = entry.path().filename().string();
            // Only the numeric entries of /proc are processes.
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            struct stat info {};
            // The owner of /proc/PID is the process's user. Processes of other users are skipped,
            // as is one that vanished before stat.
            if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != user_.uid)
                continue;
            const pid_t pid = std::stoi(name);
            if (mentionsRuntime(pid, runtimeEntry)) {
                ::kill(pid, SIGKILL);
                found = true;
            }
        }
        if (!found)
            return;
        std::this_thread::sleep_for(100ms);
    }
}

// Chowns the path itself first, then everything under it if it is a folder; by default
// recursive_directory_iterator does not descend into symlinked folders.
void Stage::handOver(const fs::path& path) const
{
    own(path, user_);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            own(entry.path(), user_);
}

std::vector<std::string> Stage::asUser(const std::vector<std::string>& argv,
                                       const ChildProcess::Environment& environment) const
{
    // setpriv sets the real and effective uid and gid and the user's supplementary groups, and env
    // -i clears the inherited environment. For example, {"true"} with HOME=/h becomes setpriv
    // --reuid=U --regid=G --init-groups /usr/bin/env -i HOME=/h true.
    std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user_.uid),
                                        "--regid=" + std::to_string(user_.gid), "--init-groups", "/usr/bin/env", "-i"};
    for (const auto& [name, value] : environment)
        command.push_back(name + "=" + value);
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

ChildProcess::Environment Stage::sessionEnvironment() const
{
    // Puts every user folder inside the stage, and sets the wlroots variables for a headless
    // backend with no input devices and the pixman CPU renderer.
    return {
        {"PATH", "/usr/bin:/bin"},
        {"LANG", "C.UTF-8"},
        {"HOME", folder("home").string()},
        {"XDG_CACHE_HOME", folder("cache").string()},
        {"XDG_STATE_HOME", folder("state").string()},
        {"XDG_CONFIG_HOME", folder("config").string()},
        {"XDG_DATA_HOME", folder("data").string()},
        {"XDG_RUNTIME_DIR", runtime().string()},
        {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
        {"KORVALIS_SETTINGS", settingsFile().string()},
        {"KORVALIS_PROFILE_DIR", (root_ / "profiles").string()},
        {"KORVALIS_DATA_DIR", (root_ / "data").string()},
        {"WLR_BACKENDS", "headless"},
        {"WLR_RENDERER", "pixman"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},
        // No graphics driver here: the toolkit's GL renderer fails on the
        // software one under Wayland.
        {"GSK_RENDERER", "cairo"},
    };
}

std::vector<AccessibleObject> Stage::accessibleTree() const
{
    // Runs atspi-driver tree as the user on this stage's bus. A failed run yields an empty list.
    const auto result = run(asUser({tool("atspi-driver"), "tree", "korvalis"},
                                   {{"HOME", folder("home").string()},
                                    {"XDG_RUNTIME_DIR", runtime().string()},
                                    {"DBUS_SESSION_BUS_ADDRESS", busAddress_}}));
    std::vector<AccessibleObject> objects;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        const auto parts = fields(line);
        // Only lines of exactly eight fields are parsed, in the order depth, role, name,
        // description, x, y, width, height; a non-numeric number field makes std::stoi throw.
        if (parts.size() != 8)
            continue;
        objects.push_back({std::stoi(parts[0]), parts[1], parts[2], parts[3], std::stoi(parts[4]), std::stoi(parts[5]),
                           std::stoi(parts[6]), std::stoi(parts[7])});
    }
    return objects;
}

std::optional<AccessibleObject> Stage::findAccessible(const std::string& role, const std::string& name) const
{
    // Each call takes a fresh tree and returns the first match in tree order.
    for (const auto& object : accessibleTree())
        if (object.role == role && object.name == name)
            return object;
    return std::nullopt;
}

std::optional<AccessibleObject> Stage::waitForAccessible(const std::string& role, const std::string& name,
                                                         std::chrono::milliseconds timeout) const
{
    std::optional<AccessibleObject> found;
    // Each look stores its result in found, so the return value is the object from the last look,
    // or nullopt when time ran out.
    pollUntil([&] { return (found = findAccessible(role, name)).has_value(); }, timeout);
    return found;
}

bool Stage::waitForAccessibleGone(const std::string& role, const std::string& name,
                                  std::chrono::milliseconds timeout) const
{
    // True once a fresh tree has no object with this role and name.
    return pollUntil([&] { return !findAccessible(role, name); }, timeout);
}

bool Stage::press(const std::string& label) const
{
    // True only when the driver exits with 0; a timeout exit or a crash counts as failure.
    return run(asUser({tool("atspi-driver"), "press", "korvalis", label},
                      {{"HOME", folder("home").string()},
                       {"XDG_RUNTIME_DIR", runtime().string()},
                       {"DBUS_SESSION_BUS_ADDRESS", busAddress_}}))
               .status
        == 0;
}

std::optional<fs::path> Stage::screenshot(const std::string& name, const std::string& waylandDisplay) const
{
    // grim runs as the user, so the shot is written into the runtime folder, which only that user
    // can write.
    const auto taken = runtime() / (name + ".png");
    const auto result = run(asUser({"/usr/bin/grim", taken.string()},
                                   {{"XDG_RUNTIME_DIR", runtime().string()}, {"WAYLAND_DISPLAY", waylandDisplay}}));
    // Both the exit status and the file are checked before anything is copied.
    if (result.status != 0 || !fs::exists(taken))
        return std::nullopt;
    fs::create_directories(artifactsFolder());
    const auto saved = artifactsFolder() / (name + ".png");
    // A shot with the same name from an earlier run is replaced.
    fs::copy_file(taken, saved, fs::copy_options::overwrite_existing);
    return saved;
}

std::optional<std::pair<int, int>> imageSize(const fs::path& image)
{
    // identify prints width and height separated by a space, such as "1280 720"; anything that
    // does not parse as two integers gives nullopt.
    std::istringstream size(run({"/usr/bin/identify", "-format", "%w %h", image.string()}).output);
    int width = 0, height = 0;
    if (!(size >> width >> height))
        return std::nullopt;
    return std::make_pair(width, height);
}

std::string pixelAt(const fs::path& image, int x, int y)
{
    // The fx escape prints the colour at one pixel: x=10 and y=20 build %[pixel:p{10,20}]. The
    // output is returned unchanged, and it is empty if the command fails.
    return run({"/usr/bin/convert", image.string(), "-format",
                "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"})
        .output;
}

}
