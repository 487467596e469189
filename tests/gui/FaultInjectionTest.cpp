#include "ExamGuards.h"
#include "GuiTestEnvironment.h"
#include "ProfileCheck.h"
#include "WebHostFixture.h"

#include <algorithm>

// Faults of the machine met by the real components: a Downloads folder that
// takes no file, a profile tool that does not answer.
namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

class FaultInjectionTest : public WebHostFixture { };

TEST_F(FaultInjectionTest, ADownloadsFolderThatTakesNoFileGivesAnErrorLineAndNoAlert)
{
    open("/exam/documents");
    ASSERT_TRUE(waitForPage("/exam/documents"));
    fs::create_directories(downloads_);
    // The immutable flag holds even for root, where permissions do not.
    if (!setImmutable(downloads_, true))
        GTEST_SKIP() << "the file system has no immutable flag";

    StdoutRecorder output;
    evaluate("offerDocument('application/pdf', makePdf(null))");
    ASSERT_TRUE(waitUntil([&] { return output.contains("Dosya kaydedilirken bir hata oluştu: "); }));
    drainMainLoop();
    runMainLoopFor(300ms);

    EXPECT_TRUE(output.contains("Blob dosyası bulundu, indiriliyor."));
    EXPECT_FALSE(output.contains("başarıyla indirildi"));
    EXPECT_TRUE(alerts_->shown.empty());
    EXPECT_TRUE(filesUnder(downloads_).empty());
    // The navigation was answered: the page is where it was and takes the
    // next one.
    EXPECT_EQ(currentAddress(), service_.origin() + "/exam/documents");
    EXPECT_FALSE(webkit_web_view_is_loading(host_->webView()));
    evaluate("location.href = '/exam/novideo'; true");
    EXPECT_TRUE(waitForPage("/exam/novideo"));
}

// A profile tool that notes each start, then waits until the test lets it
// go on before it prints the identifier.
class HangingProfileTool {
public:
    HangingProfileTool()
    {
        const auto tool = writeFile(folder_ / "profiles", "#!/bin/sh\n"
                                                          "cd \"$(dirname \"$0\")\"\n"
                                                          "echo started >> starts\n"
                                                          // Gives up after a minute, should a test fail before it lets it go.
                                                          "n=0; while [ ! -e go ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n"
                                                          "echo attribute: profileIdentifier: "
                                                              + Settings::defaults().requiredProfileIdentifier + "\n");
        fs::permissions(tool, fs::perms::owner_all);
        settings_.profileToolPath = tool.string();
    }
    ~HangingProfileTool() { release(); }

    const Settings& settings() const { return settings_; }
    int starts() const
    {
        const auto text = fs::exists(folder_ / "starts") ? readFile(folder_ / "starts") : std::string();
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // From now on every run answers.
    void release() { writeFile(folder_ / "go", ""); }

private:
    TempFolder folder_;
    Settings settings_ = Settings::defaults();
};

TEST(FaultInjection, AProfileToolThatHangsHoldsOnlyOneCheckThroughManyGuardPeriods)
{
    ASSERT_TRUE(waitUntil([] { return !guardCheckInProgress.load(); }));
    HangingProfileTool tool;
    int sweeps = 0;
    ExamGuards guards(*GuiTestEnvironment::application,
                      {[settings = tool.settings()] { return ProfileCheck::isProfileInstalled(settings); }, [&] { ++sweeps; }});

    guards.runGuardTick();
    ASSERT_TRUE(waitUntil([&] { return tool.starts() == 1; }));
    // Ticks of many guard periods while the tool hangs: none starts another.
    for (int tick = 0; tick < 20; ++tick) {
        guards.runGuardTick();
        runMainLoopFor(20ms);
    }
    EXPECT_EQ(tool.starts(), 1);
    EXPECT_TRUE(guardCheckInProgress.load());
    EXPECT_EQ(sweeps, 0);

    // Once it answers, the result is acted on and the next tick checks again.
    tool.release();
    ASSERT_TRUE(waitUntil([&] { return sweeps == 1 && !guardCheckInProgress.load(); }));
    guards.runGuardTick();
    ASSERT_TRUE(waitUntil([&] { return tool.starts() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return sweeps == 2 && !guardCheckInProgress.load(); }));
}
}
