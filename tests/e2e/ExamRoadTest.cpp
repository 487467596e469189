#include "ExamEntry.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>

// One candidate's whole road through the real application, against the
// loopback exam service that walks from page to page by itself: the test a
// reviewer reads first.
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ExamEntry;

void clickAt(int x, int y)
{
    runCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

TEST(ExamRoad, FromTheGateThroughTheExamToTheExit)
{
    ExamServiceProcess service({"--walk", "2500"});
    const auto profiles = installedProfiles();
    KorvalisRun run(settingsFor(service), {{"KORVALIS_PROFILE_DIR", profiles->path().string()}});
    auto& korvalis = run.process();
    writeFile(run.cachesFolder() / "left-over", "x");

    // 1. Launch: the main window with the gate screen.
    const auto gate = run.waitForWindow("Korvalis'A Hoşgeldiniz");
    ASSERT_TRUE(gate) << run.transcript();

    // 2. The gate's checks: the version is current, the profile is there.
    ASSERT_TRUE(korvalis.waitForLine("Mevcut Sürüm: 1.0.0 - Gerekli Sürüm: 1.0.0"));
    ASSERT_TRUE(korvalis.waitForLine(" bytes"));
    ASSERT_TRUE(KorvalisRun::waitUntilDrawn(*gate));
    saveScreenshot("road-1-gate");

    // 3. "Uygulamayı Aç", the first button of the gate's column.
    const auto gateGeometry = geometryOf(*gate);
    runCommand({"/usr/bin/xdotool", "windowactivate", "--sync", *gate});
    clickAt(gateGeometry.at("X") + gateGeometry.at("WIDTH") / 2, gateGeometry.at("Y") + 45);

    // 4. The running-application confirmation: nothing to close on this
    //    display, or agree to the closing.
    ASSERT_TRUE(pollUntil([&] {
        return korvalis.waitForLine("Kapatılacak uygulama yok.", 0ms) || korvalis.waitForLine("Uygulamanın Sürümü", 0ms);
    }));
    if (!korvalis.waitForLine("Kapatılacak uygulama yok.", 2s))
        runCommand({"/usr/bin/xdotool", "key", "Return"});
    ASSERT_TRUE(korvalis.waitForLine("Dosya mevcut değil, varsayılan değerler kullanılacak."));
    EXPECT_TRUE(fs::exists(run.savedStateFolder() / "restorecount.plist"));

    // 5. The exam window, in full screen, the gate window gone.
    const auto exam = run.waitForWindow("Korvalis");
    ASSERT_TRUE(exam);
    EXPECT_TRUE(pollUntil([&] { return isFullScreen(*exam); }));
    EXPECT_TRUE(pollUntil([&] { return visibleWindowCount(korvalis.pid()) == 1; }));

    // 6. The login page, asked for with the serial number and the masked key.
    ASSERT_TRUE(korvalis.waitForLine("asdasdasdasd: 127.0.0.1"));
    const auto login = korvalis.waitForLine(service.origin() + "/login/login?param=");
    ASSERT_TRUE(login);
    EXPECT_NE(login->find("&xppKey=********-****-****-****-********"), std::string::npos) << *login;

    // 7. The intro address with the token: the identity number is decoded
    //    (and only its length and last two characters are logged).
    ASSERT_TRUE(korvalis.waitForLine("identityNumber : <11 karakter, son iki: 01>"));

    // 8. The video page: overlay removed, video measured, the moving text on.
    ASSERT_TRUE(korvalis.waitForLine("Overlay removed successfully and viewModel updated."));
    ASSERT_TRUE(korvalis.waitForLine("FullScreen startTextMovement"));
    std::this_thread::sleep_for(1s);
    saveScreenshot("road-2-video");

    // 9. A blob document saved to the Downloads folder; the alert is answered.
    const auto saved = korvalis.waitForLine(".pdf başarıyla indirildi.");
    ASSERT_TRUE(saved) << korvalis.errorOutput();
    const auto fileName = saved->substr(0, saved->find(" başarıyla indirildi."));
    EXPECT_TRUE(std::regex_match(fileName, std::regex("[0-9a-f-]{36}\\.pdf"))) << fileName;
    const auto document = run.home() / "home/Downloads" / fileName;
    ASSERT_TRUE(fs::exists(document));
    EXPECT_EQ(readFile(document).substr(0, 8), "%PDF-1.4");
    ASSERT_TRUE(pollUntil([&] { return visibleWindowCount(korvalis.pid()) == 2; }));
    runCommand({"/usr/bin/xdotool", "key", "Return"});
    ASSERT_TRUE(pollUntil([&] { return visibleWindowCount(korvalis.pid()) == 1; }));

    // 10. Leaving through the exit button (top right, full screen) and "Evet".
    //     The button shows again once the walk has reached an ordinary page
    //     after the download.
    const auto examGeometry = geometryOf(*exam);
    ASSERT_TRUE(pollUntil([&] {
        clickAt(examGeometry.at("X") + examGeometry.at("WIDTH") - 8 - 15, examGeometry.at("Y") + 8 + 15);
        return pollUntil([&] { return visibleWindowCount(korvalis.pid()) == 2; }, 1s);
    }));
    runCommand({"/usr/bin/xdotool", "key", "Return"});
    EXPECT_EQ(korvalis.waitForExit(), 0);

    // 11. After the end: the caches folder is empty and nothing of the
    //     exam's site is left on disk.
    EXPECT_TRUE(fs::is_empty(run.cachesFolder()));
    // The runtime folder (a tmpfs on a desktop) holds only the engine's
    // sandbox sockets; the folders that persist hold nothing of the site.
    for (const char* folder : {"home", "cache", "state", "config", "data"})
        EXPECT_EQ(webDataUnder(run.home() / folder), std::vector<fs::path> {}) << folder;
}
}
