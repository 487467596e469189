/*
 * Drives ApplicationCloser with a fake list of running applications and a fake alert presenter,
 * both recording what they are asked. The parameterised cases check, per identifier, what the
 * dialog lists and what the sweep asks to quit. The other tests check the dialog's text, style and
 * buttons, the version line written to stdout, and how the chosen button decides between going on
 * and calling the termination callback.
 */
#include "ApplicationCloser.h"
#include "DiagnosticCapture.h"

#include <gtest/gtest.h>

namespace {
using Lines = std::vector<std::string>;
using Identifier = std::optional<std::string>;

// Hands out a copy of the list. terminate only records the pid; no process is touched.
class FakeApplications final : public RunningApplicationSource {
public:
    std::vector<RunningApplication> applications;
    std::vector<int> terminatedPids;

    std::vector<RunningApplication> runningApplications() override { return applications; }
    void terminate(const RunningApplication& application) override { terminatedPids.push_back(application.pid); }
};

// Returns the same fixed button for every alert and keeps each alert shown.
class FakeAlerts final : public AlertPresenter {
public:
    explicit FakeAlerts(int answer) : answer_(answer) { }
    std::vector<Alert> shown;

    int runModal(const Alert& alert) override
    {
        shown.push_back(alert);
        return answer_;
    }

private:
    int answer_;
};

// Builds a RunningApplication in field order: pid, identifier, name, whether it is the current
// application, and an empty last member.
RunningApplication application(int pid, Identifier identifier, Identifier name = "App", bool current = false)
{
    return RunningApplication{pid, std::move(identifier), std::move(name), current, {}};
}

// listed means shown in the dialog; sweptAway means terminate was called for it.
struct KeepCase {
    const char* name;
    Identifier identifier;
    bool isCurrent;
    bool listed;
    bool sweptAway;
};

class ApplicationCloserKeepLists : public testing::TestWithParam<KeepCase> { };

// The current application and the listed identifiers up to the dock-like one are neither listed
// nor swept. The following identifiers are listed but never swept. Identifier matching is
// case-sensitive, and an application without an identifier is both listed and swept.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationCloserKeepLists,
    testing::Values(KeepCase{"ThisApplication", "org.example.Editor", true, false, false},
                    KeepCase{"SecondCopyOfThisApplication", "com.marlowen.korvalis", false, false, false},
                    KeepCase{"Desktop", "com.apple.finder", false, false, false},
                    KeepCase{"Dock", "com.apple.dock", false, false, false},
                    KeepCase{"Spotlight", "com.apple.Spotlight", false, false, false},
                    KeepCase{"LoginWindow", "com.apple.loginwindow", false, true, false},
                    KeepCase{"SystemUiServer", "com.apple.systemuiserver", false, true, false},
                    KeepCase{"WindowServer", "com.apple.WindowServer", false, true, false},
                    KeepCase{"WallpaperAgent", "com.apple.wallpaper.agent", false, true, false},
                    KeepCase{"NoIdentifier", std::nullopt, false, true, true},
                    KeepCase{"OtherLetterCase", "COM.APPLE.FINDER", false, true, true},
                    KeepCase{"OwnIdentifierOtherCase", "com.marlowen.Korvalis", false, true, true},
                    KeepCase{"Ordinary", "org.example.Editor", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ApplicationCloserKeepLists, DecideWhatIsListedAndWhatIsAskedToQuit)
{
    const auto& param = GetParam();
    FakeApplications applications;
    applications.applications = {application(7, param.identifier, "App", param.isCurrent)};

    // The same application goes through both the listing decision and the sweep.
    EXPECT_EQ(ApplicationCloser::isListedForClosing(applications.applications[0]), param.listed);
    ApplicationCloser::terminateOtherApplications(applications);
    // The single application always has pid 7.
    EXPECT_EQ(applications.terminatedPids, param.sweptAway ? std::vector<int>{7} : std::vector<int>{});
}

// Pids 1 (a kept identifier) and 3 (current) are skipped. Pid 2 is swept although it has neither
// identifier nor name, and the order stays as reported: 4, 2, 9.
TEST(ApplicationCloser, SweepAsksEveryOtherApplicationInTheReportedOrder)
{
    FakeApplications applications;
    applications.applications = {application(4, "org.example.B"), application(1, "com.apple.finder"),
                                 application(2, std::nullopt, std::nullopt), application(3, "x", "Me", true),
                                 application(9, "org.example.A")};
    ApplicationCloser::terminateOtherApplications(applications);
    EXPECT_EQ(applications.terminatedPids, (std::vector<int>{4, 2, 9}));
}

struct DialogCase {
    const char* name;
    std::vector<RunningApplication> applications;
    std::string informativeText;
};

class ApplicationCloserDialog : public testing::TestWithParam<DialogCase> { };

// Pids count up from 10, so A is 10 and B is 11. Each identifier is "org.example." plus the name.
std::vector<RunningApplication> named(const std::vector<std::string>& names)
{
    std::vector<RunningApplication> result;
    for (const auto& name : names)
        result.push_back(application(static_cast<int>(result.size()) + 10, "org.example." + name, name));
    return result;
}

// The list shows at most five names and then a "..." line. Applications without a name are left
// out of the text but still count as listed, so a dialog appears even with no name under the
// heading. The cut counts names, not applications, so six applications with five names get no
// "...".
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplicationCloserDialog,
    testing::Values(
        DialogCase{"SixNamesAreCutAfterTheFifth", named({"A", "B", "C", "D", "E", "F"}),
                   "Açık olan uygulamalar:\nA\nB\nC\nD\nE\n..."},
        DialogCase{"FiveNamesAreAllShown", named({"A", "B", "C", "D", "E"}), "Açık olan uygulamalar:\nA\nB\nC\nD\nE"},
        DialogCase{"OneWithoutAName", {application(5, "org.example.Nameless", std::nullopt)}, "Açık olan uygulamalar:\n"},
        DialogCase{"KeptAndNamelessAreLeftOut",
                   {application(1, "org.example.A", "A"), application(2, std::nullopt, std::nullopt),
                    application(3, "com.apple.finder", "Finder"), application(4, "com.apple.loginwindow", "Login"),
                    application(5, "x", "Korvalis", true), application(6, std::nullopt, "Ç")},
                   "Açık olan uygulamalar:\nA\nLogin\nÇ"},
        DialogCase{"SixApplicationsButFiveNames",
                   {application(1, "a", "A"), application(2, "b", "B"), application(3, "n", std::nullopt),
                    application(4, "c", "C"), application(5, "d", "D"), application(6, "e", "E")},
                   "Açık olan uygulamalar:\nA\nB\nC\nD\nE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ApplicationCloserDialog, ListsTheNamesInAWarningWithEvetAndHayir)
{
    FakeApplications applications;
    applications.applications = GetParam().applications;
    // Button 0 is the first button, which goes on.
    FakeAlerts alerts(0);
    int terminations = 0;
    bool goOn = false;

    const auto lines = captureDiagnosticLines([&] {
        goOn = ApplicationCloser::confirmClosingApplications(applications, alerts, BundleInfo(std::string("1.0.0")),
                                                             [&] { ++terminations; });
    });

    // The version line is the only stdout line when a dialog is shown.
    EXPECT_EQ(lines, Lines{"Uygulamanın Sürümü 1.0.0"});
    ASSERT_EQ(alerts.shown.size(), 1u);
    const auto& alert = alerts.shown[0];
    EXPECT_EQ(alert.messageText, "Devam edebilmek için aşağıdaki açık uygulamalar kapatılacak, onaylıyor musunuz?");
    EXPECT_EQ(alert.informativeText, GetParam().informativeText);
    EXPECT_EQ(alert.style, Alert::Style::Warning);
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Evet", "Hayır"}));
    EXPECT_TRUE(goOn);
    // Going on never calls the termination callback.
    EXPECT_EQ(terminations, 0);
}

TEST(ApplicationCloser, NothingToListGoesOnWithoutADialog)
{
    FakeApplications applications;
    // Every entry is current, kept or the program's own identifier, so nothing is listed.
    applications.applications = {application(1, "org.example.Me", "Korvalis", true),
                                 application(2, "com.apple.finder"), application(3, "com.apple.dock"),
                                 application(4, "com.marlowen.korvalis"), application(5, "com.apple.Spotlight")};
    FakeAlerts alerts(1);
    int terminations = 0;
    for (const auto& [bundle, versionLine] :
         {std::pair{BundleInfo(std::string("2.4.1")), "Uygulamanın Sürümü 2.4.1"},
          std::pair{BundleInfo(std::nullopt), "Uygulamanın Sürümü Bilinmiyor"}}) {
        bool goOn = false;
        const auto lines = captureDiagnosticLines([&] {
            goOn = ApplicationCloser::confirmClosingApplications(applications, alerts, bundle, [&] { ++terminations; });
        });
        EXPECT_EQ(lines, (Lines{versionLine, "Kapatılacak uygulama yok."}));
        EXPECT_TRUE(goOn);
        // Emptied so that the second round checks an empty list as well; both rounds must go on
        // without a dialog.
        applications.applications.clear();
    }
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(terminations, 0);
}

TEST(ApplicationCloser, TheAnswerDecidesWhetherTheApplicationEndsAndNothingIsClosed)
{
    struct Answer {
        int button;
        bool goOn;
        int terminations;
    };
    // Button 0 goes on without the callback. Button 1 stops and calls it once. A dismissed alert
    // stops without calling it.
    for (const auto& answer : {Answer{0, true, 0}, Answer{1, false, 1}, Answer{AlertPresenter::kDismissed, false, 0}}) {
        SCOPED_TRACE(answer.button);
        FakeApplications applications;
        applications.applications = named({"A", "B"});
        FakeAlerts alerts(answer.button);
        int terminations = 0;
        // Starts opposite to the expected value, so the check proves the result was assigned.
        bool goOn = !answer.goOn;
        captureDiagnosticLines([&] {
            goOn = ApplicationCloser::confirmClosingApplications(applications, alerts, BundleInfo(std::nullopt),
                                                                 [&] { ++terminations; });
        });
        EXPECT_EQ(goOn, answer.goOn);
        EXPECT_EQ(terminations, answer.terminations);
        // Confirmation never terminates applications itself; the sweep is a separate call.
        EXPECT_TRUE(applications.terminatedPids.empty());
    }
}
}
