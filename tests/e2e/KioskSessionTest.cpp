#include "ExamEntry.h"
#include "KioskStage.h"

#include <csignal>
#include <gtest/gtest.h>
#include <regex>

// The kiosk exam session: korvalis-session runs Korvalis alone in cage, here
// on a headless output, as an unprivileged user; the test presses buttons
// through the accessibility bus.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Kiosk::AccessibleObject;

const std::string kGate = "Korvalis'A Hoşgeldiniz";
const std::string kExam = "Korvalis";

// A headless compositor shows what it composed last; while a window that
// covers the whole output has the focus it composes nothing new (it hands
// the window's own buffer to the output), so the screen is read when an
// alert has the focus.
bool coversOutput(const AccessibleObject& window, const std::pair<int, int>& output)
{
    return window.x <= 0 && window.y <= 0 && window.x + window.width >= output.first
        && window.y + window.height >= output.second;
}

// Pixels in the four corners that are not the compositor's black background.
int paintedCorners(const fs::path& screen, const std::pair<int, int>& output)
{
    int painted = 0;
    for (const auto& [x, y] : std::vector<std::pair<int, int>> {
             {2, 2}, {output.first - 3, 2}, {2, output.second - 3}, {output.first - 3, output.second - 3}})
        painted += Kiosk::pixelAt(screen, x, y) != "srgb(0,0,0)";
    return painted;
}

// Waits for the window to cover the output: a window is listed before the
// compositor gave it its size.
bool comesToCoverOutput(const Kiosk::Stage& stage, const std::string& title, const std::pair<int, int>& output)
{
    return pollUntil([&] {
        const auto now = stage.findAccessible("frame", title);
        return now && coversOutput(*now, output);
    });
}

// Takes screenshots until one has all four corners painted; the last one
// taken either way, for the failure message.
std::pair<bool, fs::path> screenPaintedToTheCorners(Kiosk::Stage& stage, const std::string& name,
                                                    const std::pair<int, int>& output)
{
    fs::path screen;
    const bool painted = pollUntil([&] {
        const auto taken = stage.screenshot(name);
        return taken && paintedCorners(screen = *taken, output) == 4;
    });
    return {painted, screen};
}

// cage refuses root, so each test runs it as a user of its own, which only
// root can create.
class KioskSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        user_ = Kiosk::testUser();
        if (!user_)
            GTEST_SKIP() << "needs root to start cage as an unprivileged user";
    }

    const Kiosk::User& user() const { return *user_; }

private:
    std::optional<Kiosk::User> user_;
};

TEST_F(KioskSession, TheWholeRoadWithKorvalisAsTheOnlyProgramOfTheSession)
{
    ExamServiceProcess service({"--walk", "2500"});
    Kiosk::Stage stage(user(), loopbackSettings(service));
    const auto caches = stage.folder("cache") / "com.marlowen.korvalis";
    writeFile(caches / "left-over", "x");
    stage.handOver(caches);
    ChildProcess fileManager(stage.asUser({stage.tool("file-manager-probe")}, stage.sessionEnvironment()));
    ASSERT_TRUE(fileManager.waitForLine("ready")) << fileManager.errorOutput();

    // A variable that would open the toolkit's inspector if it were kept.
    auto environment = stage.sessionEnvironment();
    environment["GTK_DEBUG"] = "interactive";
    ChildProcess session(stage.asUser(stage.korvalisSession(), environment));
    EXPECT_TRUE(session.waitForLine("korvalis-session: GTK_DEBUG removed from the environment"));

    // 1. Korvalis knows the session from its compositor.
    ASSERT_TRUE(session.waitForLine("Session: kiosk exam session", 60s)) << session.errorOutput();

    // 2. The gate fills the output.
    const auto gate = stage.waitForAccessible("frame", kGate);
    ASSERT_TRUE(gate) << session.errorOutput();
    const auto firstScreen = stage.screenshot("kiosk-1-first-frame");
    ASSERT_TRUE(firstScreen);
    const auto output = Kiosk::imageSize(*firstScreen);
    ASSERT_TRUE(output);
    EXPECT_TRUE(comesToCoverOutput(stage, kGate, *output)) << gate->width << "x" << gate->height;
    ASSERT_TRUE(session.waitForLine("Mevcut Sürüm: 1.0.0 - Gerekli Sürüm: 1.0.0"));
    ASSERT_TRUE(session.waitForLine(" bytes"));

    // 3. "Profili Yükle" asks for no administrator here: the red line says
    //    who installs the profile.
    ASSERT_TRUE(stage.press("Profili Yükle"));
    EXPECT_TRUE(stage.waitForAccessible(
        "label", "Profil bu oturumda yüklenemez. Sınavdan önce bir yöneticinin yüklemesi gerekir."));

    // 4. An alert over the gate: the screen composed, the gate on all of it.
    ASSERT_TRUE(stage.press("Uygulamayı Sil"));
    ASSERT_TRUE(stage.waitForAccessible("label", "Hayır"));
    const auto [gatePainted, gateScreen] = screenPaintedToTheCorners(stage, "kiosk-2-gate-with-alert", *output);
    EXPECT_TRUE(gatePainted) << gateScreen;
    ASSERT_TRUE(stage.press("Hayır"));
    ASSERT_TRUE(stage.waitForAccessibleGone("label", "Hayır"));

    // 5. "Uygulamayı Aç": nothing to close, and the exam window covers the
    //    output in the gate's place.
    ASSERT_TRUE(stage.press("Uygulamayı Aç"));
    ASSERT_TRUE(session.waitForLine("Kapatılacak uygulama yok.")) << session.errorOutput();
    const auto exam = stage.waitForAccessible("frame", kExam);
    ASSERT_TRUE(exam) << session.errorOutput();
    EXPECT_TRUE(comesToCoverOutput(stage, kExam, *output)) << exam->width << "x" << exam->height;
    EXPECT_TRUE(stage.waitForAccessibleGone("frame", kGate));

    // 6. The walking service's pages: login, identity, the video page.
    ASSERT_TRUE(session.waitForLine(service.origin() + "/login/login?param="));
    ASSERT_TRUE(session.waitForLine("identityNumber : <11 karakter, son iki: 01>"));
    ASSERT_TRUE(session.waitForLine("Overlay removed successfully and viewModel updated.", 60s));

    // 7. The document is saved; the alert over the exam page shows that the
    //    exam window fills the screen; its "Aç" only closes it.
    const auto saved = session.waitForLine(".pdf başarıyla indirildi.", 60s);
    ASSERT_TRUE(saved) << session.errorOutput();
    const auto fileName = saved->substr(0, saved->find(" başarıyla indirildi."));
    const auto document = stage.folder("home") / "Downloads" / fileName;
    ASSERT_TRUE(fs::exists(document)) << document;
    EXPECT_EQ(readFile(document).substr(0, 8), "%PDF-1.4");
    ASSERT_TRUE(stage.waitForAccessible("label", "Aç"));
    const auto [examPainted, examScreen] =
        screenPaintedToTheCorners(stage, "kiosk-3-exam-with-document-alert", *output);
    EXPECT_TRUE(examPainted) << examScreen;
    ASSERT_TRUE(stage.press("Aç"));
    ASSERT_TRUE(stage.waitForAccessibleGone("label", "Aç"));
    // A file manager would have been asked at once.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(fileManager.outputLines(), std::vector<std::string>{"ready"});

    // 8. The exit button (shown again once the walk reached an ordinary
    //    page) and "Evet" end Korvalis; cage ends with it, and so does the
    //    session, with Korvalis's status.
    ASSERT_TRUE(pollUntil([&] {
        return stage.press("Çıkış") && stage.waitForAccessible("label", "Evet", 2s).has_value();
    }));
    ASSERT_TRUE(stage.press("Evet"));
    EXPECT_EQ(session.waitForExit(60s), 0) << session.errorOutput();

    // 9. Nothing of the exam is left on disk.
    EXPECT_TRUE(fs::is_empty(caches));
    for (const char* folder : {"home", "cache", "state", "config", "data"})
        EXPECT_EQ(ExamEntry::webDataUnder(stage.folder(folder)), std::vector<fs::path> {}) << folder;
}

// The update alert opens no browser in the kiosk session: the download
// address goes on its line.
TEST_F(KioskSession, TheUpdateAlertWritesTheDownloadAddressInsteadOfOpeningIt)
{
    ExamServiceProcess service({"--version-reply", "outdated"});
    Kiosk::Stage stage(user(), loopbackSettings(service));
    // An installed copy the update removes, the user's to remove.
    const auto installed = stage.folder("data") / "installed/korvalis";
    writeFile(installed / "bin/korvalis", "binary");
    stage.handOver(stage.folder("data") / "installed");
    writeFile(stage.settingsFile(),
              readFile(stage.settingsFile()) + "installedApplicationPath=" + installed.string() + "\n");

    ChildProcess session(stage.asUser(stage.korvalisSession(), stage.sessionEnvironment()));
    ASSERT_TRUE(session.waitForLine("Session: kiosk exam session", 60s)) << session.errorOutput();
    ASSERT_TRUE(session.waitForLine("Uygulama güncelleme gerekli."));
    ASSERT_TRUE(stage.waitForAccessible("label", "Güncellemeyi İndir"));
    ASSERT_TRUE(stage.press("Güncellemeyi İndir"));

    EXPECT_TRUE(session.waitForLine("Güncelleme adresi: " + service.origin() + "/download/korvalis.deb"));
    EXPECT_EQ(session.waitForExit(60s), 0) << session.errorOutput();
    EXPECT_TRUE(session.waitForLine("Uygulama başarıyla silindi.", 0ms));
    EXPECT_FALSE(fs::exists(installed));
}
}

namespace {
// cage's own status is not Korvalis's: the session ends with Korvalis's.
TEST_F(KioskSession, TheSessionEndsWithTheStatusKorvalisEndedWith)
{
    // A setting Korvalis cannot work with: it ends with status 2 at once.
    Kiosk::Stage stage(user(), {{"examServiceOrigin", "http://sinav.example.org"}});
    ChildProcess session(stage.asUser(stage.korvalisSession(), stage.sessionEnvironment()));
    EXPECT_EQ(session.waitForExit(60s), 2) << session.errorOutput();
    EXPECT_NE(session.errorOutput().find("korvalis: examServiceOrigin: "), std::string::npos) << session.errorOutput();
}
}

namespace {
// The login screen ends a session (logout, shutdown) with SIGTERM to its
// program: Korvalis gets it and ends as it always does.
TEST_F(KioskSession, AnEndRequestToTheSessionEndsKorvalisProperly)
{
    ExamServiceProcess service;
    Kiosk::Stage stage(user(), loopbackSettings(service));
    const auto caches = stage.folder("cache") / "com.marlowen.korvalis";
    writeFile(caches / "left-over", "x");
    stage.handOver(caches);
    ChildProcess session(stage.asUser(stage.korvalisSession(), stage.sessionEnvironment()));
    ASSERT_TRUE(session.waitForLine("Session: kiosk exam session", 60s)) << session.errorOutput();
    ASSERT_TRUE(stage.waitForAccessible("frame", kGate));

    session.signal(SIGTERM);
    EXPECT_EQ(session.waitForExit(60s), 0) << session.errorOutput();
    // Korvalis's own end: the caches folder emptied.
    EXPECT_TRUE(fs::is_empty(caches));
}
}
