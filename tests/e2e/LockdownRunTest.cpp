/*
 * The test starts the application with environment variables that open GTK or WebKit inspectors,
 * or that make the loader inject or redirect libraries, and then checks from outside that none of
 * them took effect. It reads /proc to find the application's direct child processes and the
 * environment each process was started with. It probes the inspector ports with a plain loopback
 * TCP connect. The exam window and the data-type line must be up before any check, and the run
 * ends with SIGTERM and an expected exit code of 0.
 */
#include "ExamEntry.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The lockdown of a running exam in the real application.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ExamEntry;

// The NAME=value entries a process was started with.
std::vector<std::string> environmentOf(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::vector<std::string> entries;
    // /proc/<pid>/environ separates entries with NUL bytes, so using '\0' as the delimiter yields
    // one NAME=value per entry.
    for (std::string entry; std::getline(file, entry, '\0');)
        entries.push_back(entry);
    return entries;
}

std::vector<int> childrenOf(int pid)
{
    std::vector<int> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        // Only numeric names are processes; entries such as "self" or "sys" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // pid (comm) state ppid ...
        const auto close = text.rfind(')');
        // A process that exits before its stat is read leaves empty text, which is skipped here.
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        int parent = 0;
        rest >> state >> parent;
        if (parent == pid)
            children.push_back(std::stoi(name));
    }
    return children;
}

bool somethingListensOn(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// Started with the variables that open inspectors or load code, the
// application runs without them from its first line on, and so do the
// engine's processes.
TEST(LockdownRun, VariablesThatOpenInspectorsOrLoadCodeAreDropped)
{
    ExamServiceProcess service;
    const auto profiles = installedProfiles();
    const int inspectorPort = ExamServiceProcess().port();
    const int inspectorHttpPort = ExamServiceProcess().port();
    const std::map<std::string, std::string> unsafe = {
        {"GTK_DEBUG", "interactive"},
        {"GTK_INSPECTOR_DISPLAY", ":0"},
        {"WEBKIT_INSPECTOR_SERVER", "127.0.0.1:" + std::to_string(inspectorPort)},
        {"WEBKIT_INSPECTOR_HTTP_SERVER", "127.0.0.1:" + std::to_string(inspectorHttpPort)},
        {"GTK_MODULES", "gail:atk-bridge"},
        {"GOBJECT_DEBUG", "instance-count"},
        {"LD_PRELOAD", "/nonexistent/korvalis-preload.so"},
        {"LD_AUDIT", "/nonexistent/korvalis-audit.so"},
        {"LD_LIBRARY_PATH", "/nonexistent/lib"},
    };
    // Only the copy gets KORVALIS_PROFILE_DIR, so the checks below look for the dropped variables
    // alone.
    auto environment = unsafe;
    environment["KORVALIS_PROFILE_DIR"] = profiles->path().string();
    KorvalisRun run(settingsFor(service), environment);
    auto& korvalis = run.process();

    const auto exam = openExamWindow(run);
    ASSERT_TRUE(exam) << run.transcript();
    ASSERT_TRUE(korvalis.waitForLine("Gelen data tipi http")) << run.transcript();

    // A timeout of 0 ms requires each line to be logged already, by the time the data-type line
    // has appeared.
    for (const auto& [name, value] : unsafe)
        EXPECT_TRUE(korvalis.waitForLine("Removed from the environment: " + name, 0ms)) << name;
    // No inspector window beside the exam window, no inspector server.
    EXPECT_EQ(visibleWindowCount(korvalis.pid()), 1u);
    EXPECT_FALSE(somethingListensOn(inspectorPort));
    EXPECT_FALSE(somethingListensOn(inspectorHttpPort));
    // Neither the application nor the engine's processes were started with them.
    auto processes = childrenOf(korvalis.pid());
    EXPECT_FALSE(processes.empty()) << "no engine processes";
    // The application's own pid is added after the emptiness check, so that check counts engine
    // processes only.
    processes.push_back(korvalis.pid());
    for (const int pid : processes) {
        for (const auto& entry : environmentOf(pid)) {
            // The name is the text before the first '='; an entry without '=' is taken whole.
            const auto name = entry.substr(0, entry.find('='));
            EXPECT_FALSE(unsafe.contains(name)) << name << " in process " << pid;
        }
    }
    korvalis.signal(SIGTERM);
    EXPECT_EQ(korvalis.waitForExit(), 0);
}
}
