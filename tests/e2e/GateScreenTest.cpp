#include "KorvalisRun.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The gate screen of the real application: the way to the exam with and
// without the profile, the update alert and its two ways out, and the
// uninstall button.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The red of the gate's error line and the blue of the login page's start
// button, as the style sheets give them.
const std::string kErrorRed = "rgb(255,59,48)";
const std::string kLoginButtonBlue = "#1a5fb4";

std::map<std::string, std::string> withVersionOrigin(std::map<std::string, std::string> settings,
                                                     const std::string& versionOrigin)
{
    settings["versionConfigOrigin"] = versionOrigin;
    return settings;
}

bool hasLine(ChildProcess& process, const std::string& text)
{
    return process.waitForLine(text, 0ms).has_value();
}

// An origin on which nothing listens: the port was free a moment ago.
std::string closedOrigin()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// An installed copy of the application in a folder of its own.
struct InstalledCopy {
    InstalledCopy() { writeFile(path / "bin/korvalis", "binary"); }
    TempFolder folder;
    fs::path path = folder / "korvalis";
};

std::map<std::string, std::string> withInstalledCopy(std::map<std::string, std::string> settings,
                                                     const InstalledCopy& installed)
{
    settings["installedApplicationPath"] = installed.path.string();
    return settings;
}

// A saved window state and a filled caches folder: what the ways out may or
// may not remove.
void leaveStateBehind(KorvalisRun& run)
{
    writeFile(run.savedStateFolder() / "window.state", "state");
    writeFile(run.cachesFolder() / "WebKit/entry", "x");
    writeFile(run.cachesFolder() / ".hidden", "x");
}

TEST(GateScreen, ContinueAsksForTheProfileThenOpensTheExamAtTheLoginPage)
{
    ExamServiceProcess service;
    KorvalisRun run(loopbackSettings(service));
    auto& korvalis = run.process();

    // 1. The gate opens; its checks find a current version and no profile.
    const auto gate = run.waitForWindow(KorvalisRun::kGateTitle);
    ASSERT_TRUE(gate) << run.transcript();
    ASSERT_TRUE(korvalis.waitForLine("Mevcut Sürüm: 1.0.0 - Gerekli Sürüm: 1.0.0"));
    ASSERT_TRUE(korvalis.waitForLine("0 bytes"));
    const auto layout = saveScreenshot("gate-screen", gate);
    EXPECT_EQ(countPixelsNear(layout, kErrorRed, 10), 0u);

    // 2. "Uygulamayı Aç" without the profile: the red line comes under the
    //    first button, the gate stays (and no alert comes) and nothing else
    //    happens.
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Aç"));
    fs::path refused;
    EXPECT_TRUE(pollUntil([&] {
        refused = saveScreenshot("gate-screen-profile-missing", gate);
        return countPixelsNear(refused, kErrorRed, 10) > 50;
    })) << refused;
    EXPECT_EQ(run.visibleWindows(), (std::map<std::string, std::string>{{*gate, KorvalisRun::kGateTitle}}));
    EXPECT_FALSE(hasLine(korvalis, "Uygulamanın Sürümü"));
    EXPECT_FALSE(fs::exists(run.restoreCounterFile()));

    // 3. The candidate installs the profile and presses again: the gate
    //    closes and the restore counter starts.
    ASSERT_TRUE(installShippedProfile(run.profileFolder()));
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Aç"));
    EXPECT_TRUE(run.waitForWindowGone(KorvalisRun::kGateTitle));
    // Never shown again, the gate keeps no window on the display.
    EXPECT_TRUE(pollUntil([&] {
        return runCommand({"/usr/bin/xdotool", "search", "--pid", std::to_string(korvalis.pid())}).find(*gate)
            == std::string::npos;
    }));
    ASSERT_TRUE(korvalis.waitForLine("Varsayılan restorecount.plist dosyası oluşturuldu.")) << run.transcript();
    EXPECT_TRUE(fs::exists(run.restoreCounterFile()));

    // 4. The other applications: none on a display of our own; on a shared
    //    one the candidate agrees to their closing.
    ASSERT_TRUE(korvalis.waitForLine("Uygulamanın Sürümü 1.0.0"));
    ASSERT_TRUE(run.agreeToClosingOtherApplications()) << run.transcript();

    // 5. The exam window asks the echo service for the address and loads the
    //    login page with the serial number and the masked key.
    const auto exam = run.waitForWindow(KorvalisRun::kExamTitle);
    ASSERT_TRUE(exam) << run.transcript();
    ASSERT_TRUE(korvalis.waitForLine("asdasdasdasd: 127.0.0.1")) << run.transcript();
    const auto login = korvalis.waitForLine(service.origin() + "/login/login?param=");
    ASSERT_TRUE(login);
    EXPECT_NE(login->find("&xppKey=********-****-****-****-********"), std::string::npos) << *login;
    EXPECT_TRUE(pollUntil([&] { return service.process().errorOutput().find("GET /login/login?param=") != std::string::npos; }));

    // 6. The page is on screen, not under the loading overlay: its start
    //    button shows in its own blue.
    fs::path page;
    EXPECT_TRUE(pollUntil([&] {
        page = saveScreenshot("exam-login-page", exam);
        return countPixelsNear(page, kLoginButtonBlue, 3) > 500;
    })) << page;
    EXPECT_FALSE(korvalis.waitForExit(0ms));
}

// "Kapat" has the cancel role: Escape answers it too. A close request of the
// window manager is none of the alert's buttons and leaves it up.
TEST(GateScreen, CloseOnTheUpdateAlertEndsTheRunAndRemovesNothing)
{
    ExamServiceProcess service({"--version-reply", "outdated"});
    for (const bool withEscape : {false, true}) {
        SCOPED_TRACE(withEscape ? "Escape after a close request" : "Kapat");
        InstalledCopy installed;
        KorvalisRun run(withInstalledCopy(loopbackSettings(service), installed));
        leaveStateBehind(run);

        ASSERT_TRUE(run.process().waitForLine("Mevcut Sürüm: 1.0.0 - Gerekli Sürüm: 1.0.1"));
        ASSERT_TRUE(run.process().waitForLine("Uygulama güncelleme gerekli."));
        const auto alert = run.waitForAlert();
        ASSERT_TRUE(alert) << run.transcript();
        // Mapped is not yet drawn: an alert that has not painted itself is black.
        fs::path shot;
        EXPECT_TRUE(pollUntil([&] {
            shot = saveScreenshot("update-alert", alert);
            return countPixelsNear(shot, "black", 1) == 0;
        })) << shot;

        if (withEscape) {
            runCommand({"/usr/bin/wmctrl", "-i", "-c", *alert});
            std::this_thread::sleep_for(1s);
            EXPECT_EQ(run.waitForAlert(0ms), alert) << run.transcript();
            EXPECT_FALSE(run.process().waitForExit(0ms));
            pressKeys(*alert, {"Escape"});
        } else {
            ASSERT_TRUE(run.answerAlert(1)) << run.transcript();
        }

        EXPECT_EQ(run.process().waitForExit(), 0);
        EXPECT_TRUE(fs::is_directory(run.cachesFolder()));
        EXPECT_TRUE(fs::is_empty(run.cachesFolder()));
        EXPECT_TRUE(fs::exists(installed.path / "bin/korvalis"));
        EXPECT_TRUE(fs::exists(run.savedStateFolder() / "window.state"));
        EXPECT_FALSE(fs::exists(run.restoreCounterFile()));
        EXPECT_FALSE(hasLine(run.process(), "Uygulama başarıyla silindi."));
        EXPECT_FALSE(hasLine(run.process(), "Uygulama bulunamadı."));
    }
}

// "Güncellemeyi İndir" removes the installed application only when the
// service named a new version to download: after a failed connection there
// would be nothing to install in its place.
TEST(GateScreen, DownloadOnTheUpdateAlertRemovesTheApplicationOnlyWhenThereIsANewVersion)
{
    struct Case {
        const char* name;
        std::vector<std::string> replyLines;
        bool removesApplication;
    };
    ExamServiceProcess outdated({"--version-reply", "outdated"});
    const std::string closed = closedOrigin();
    for (const auto& [versionOrigin, c] : std::vector<std::pair<std::string, Case>>{
             {outdated.origin(), {"outdated", {"Uygulama güncelleme gerekli."}, true}},
             {closed, {"unreachable", {"Hata: ", "Gelen veri null"}, false}},
         }) {
        SCOPED_TRACE(c.name);
        InstalledCopy installed;
        KorvalisRun run(withInstalledCopy(withVersionOrigin(loopbackSettings(outdated), versionOrigin), installed));
        leaveStateBehind(run);
        for (const auto& line : c.replyLines)
            ASSERT_TRUE(run.process().waitForLine(line)) << line;
        ASSERT_TRUE(run.answerAlert(0)) << run.transcript();

        EXPECT_EQ(run.process().waitForExit(), 0);
        EXPECT_EQ(fs::exists(installed.path), !c.removesApplication);
        EXPECT_EQ(hasLine(run.process(), "Uygulama başarıyla silindi."), c.removesApplication);
        EXPECT_FALSE(hasLine(run.process(), "Uygulama bulunamadı."));
        // The saved state goes and the restore counter starts again from a
        // new file.
        EXPECT_TRUE(hasLine(run.process(), "Saved state directory successfully deleted."));
        EXPECT_TRUE(hasLine(run.process(), "Varsayılan restorecount.plist dosyası oluşturuldu."));
        EXPECT_FALSE(fs::exists(run.savedStateFolder() / "window.state"));
        EXPECT_TRUE(fs::exists(run.restoreCounterFile()));
        EXPECT_TRUE(fs::is_empty(run.cachesFolder()));
    }
}

TEST(GateScreen, UninstallAsksFirstAndRemovesTheInstalledApplicationOnYes)
{
    ExamServiceProcess service;
    InstalledCopy installed;
    KorvalisRun run(withInstalledCopy(loopbackSettings(service), installed));
    auto& korvalis = run.process();
    ASSERT_TRUE(run.waitForWindow(KorvalisRun::kGateTitle));
    ASSERT_TRUE(korvalis.waitForLine("Mevcut Sürüm: "));

    // 1. "Hayır": the alert goes, the gate stays, nothing is removed.
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Sil"));
    ASSERT_TRUE(run.answerAlert(1)) << run.transcript();
    EXPECT_TRUE(pollUntil([&] { return !run.waitForAlert(0ms); }));
    EXPECT_TRUE(run.waitForWindow(KorvalisRun::kGateTitle, 0ms));
    EXPECT_TRUE(fs::exists(installed.path / "bin/korvalis"));
    EXPECT_FALSE(hasLine(korvalis, "Uygulama başarıyla silindi."));
    EXPECT_FALSE(korvalis.waitForExit(0ms));

    // 2. Again, "Evet": removed, and the application ends.
    ASSERT_TRUE(run.pressGateButton("Uygulamayı Sil"));
    ASSERT_TRUE(run.answerAlert(0)) << run.transcript();
    EXPECT_TRUE(korvalis.waitForLine("Uygulama başarıyla silindi."));
    EXPECT_EQ(korvalis.waitForExit(), 0);
    EXPECT_FALSE(fs::exists(installed.path));
    EXPECT_TRUE(fs::exists(installed.folder.path()));
}
}
