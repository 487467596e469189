#include "ExamGuards.h"
#include "ExamSession.h"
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
    ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Dosya kaydedilirken bir hata oluştu: "); }));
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

// A profile tool that notes each start. The first run starts a child of its
// own and waits for it, far past the time limit; later runs answer at once.
class HangingProfileTool {
public:
    HangingProfileTool()
    {
        const auto tool = writeFile(folder_ / "profiles", "#!/bin/sh\n"
                                                          "cd \"$(dirname \"$0\")\"\n"
                                                          "echo started >> starts\n"
                                                          "if [ ! -e tool.pid ]; then\n"
                                                          "  echo $$ > tool.pid\n"
                                                          "  sleep 60 &\n"
                                                          "  echo $! > child.pid\n"
                                                          "  wait\n"
                                                          "fi\n"
                                                          "echo attribute: profileIdentifier: "
                                                              + Settings::defaults().requiredProfileIdentifier + "\n");
        fs::permissions(tool, fs::perms::owner_all);
        settings_.profileToolPath = tool.string();
    }

    GuardChecks checks(int& sweeps) const
    {
        return {[settings = settings_](GCancellable* cancellable) {
                    return ProfileCheck::isProfileInstalled(settings, cancellable);
                },
                [&sweeps] { return ++sweeps, std::vector<RunningApplication> {}; }};
    }
    int starts() const
    {
        const auto text = fs::exists(folder_ / "starts") ? readFile(folder_ / "starts") : std::string();
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // Whether the first run, or the child it started, is still there a
    // moment after it was stopped.
    bool firstRunLeftSomething() const
    {
        return !processInFileEndsWithin(folder_ / "tool.pid", 5s) || !processInFileEndsWithin(folder_ / "child.pid", 5s);
    }

private:
    TempFolder folder_;
    Settings settings_ = Settings::defaults();
};

// Whether a guard check's thread is there.
bool checkThreadRuns()
{
    for (const auto& task : fs::directory_iterator("/proc/self/task"))
        if (readFile(task.path() / "comm") == "guard-check\n")
            return true;
    return false;
}

// A profile tool that never answers holds one check up to the time limit,
// then counts as a tool that could not be run; the next tick checks again.
// The application here is one of the test's own: the missing answer ends it.
TEST(FaultInjection, AProfileToolThatHangsIsStoppedAtTheTimeLimitAndTheNextTickChecksAgain)
{
    ExamSession session;
    DesktopApplication application("com.marlowen.korvalis.guitests.hanging");
    HangingProfileTool tool;
    int sweeps = 0;
    {
        StdoutRecorder output;
        ExamGuards guards(application, tool.checks(sweeps), session.guardCheckInProgress);
        guards.runGuardTick();
        ASSERT_TRUE(runMainLoopUntil([&] { return tool.starts() == 1; }));
        // Ticks meanwhile start nothing.
        for (int tick = 0; tick < 20; ++tick) {
            guards.runGuardTick();
            runMainLoopFor(20ms);
        }
        EXPECT_EQ(tool.starts(), 1);
        EXPECT_TRUE(session.guardCheckInProgress.load());

        ASSERT_TRUE(runMainLoopUntil([&] { return application.isTerminating(); }, 30s));
        EXPECT_TRUE(output.contains("Mobil konfigürasyon durumu kontrol edilemedi: "));
        EXPECT_TRUE(output.contains("Browser is not running"));
        EXPECT_FALSE(tool.firstRunLeftSomething());
        EXPECT_EQ(sweeps, 0);

        // The next tick after it checks again, and this time the tool answers.
        ASSERT_TRUE(runMainLoopUntil([&] { return !session.guardCheckInProgress.load(); }));
        guards.runGuardTick();
        ASSERT_TRUE(runMainLoopUntil([&] { return sweeps == 1 && !session.guardCheckInProgress.load(); }));
        EXPECT_EQ(tool.starts(), 2);
    }
    EXPECT_FALSE(checkThreadRuns());
}

// Guards that go while their check waits for the tool stop it and wait for
// the check's thread: nothing of the check outlives them.
TEST(FaultInjection, GuardsThatGoWhileTheToolHangsStopItAndLeaveNoThread)
{
    ExamSession session;
    HangingProfileTool tool;
    int sweeps = 0;
    {
        ExamGuards guards(*GuiTestEnvironment::application, tool.checks(sweeps), session.guardCheckInProgress);
        guards.runGuardTick();
        ASSERT_TRUE(runMainLoopUntil([&] { return tool.starts() == 1; }));
        EXPECT_TRUE(checkThreadRuns());
    }
    EXPECT_FALSE(checkThreadRuns());
    EXPECT_FALSE(tool.firstRunLeftSomething());
    EXPECT_FALSE(session.guardCheckInProgress.load());
    runMainLoopFor(200ms);
    EXPECT_EQ(sweeps, 0);
    EXPECT_FALSE(GuiTestEnvironment::application->isTerminating());
}
}
