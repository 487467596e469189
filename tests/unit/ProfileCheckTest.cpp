#include "ChildProcess.h"
#include "DiagnosticCapture.h"
#include "GLibOwnership.h"
#include "ProfileCheck.h"
#include "TempFolder.h"

#include <cctype>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {
using Lines = std::vector<std::string>;

const std::string kIdentifier = Settings::defaults().requiredProfileIdentifier;

// A profile tool that prints the given bytes when asked exactly "show", and
// nothing when asked anything else.
Settings settingsWithScriptedTool(const TempFolder& temp, const std::string& output, int exitStatus)
{
    writeFile(temp / "output", output);
    const auto tool = writeFile(temp / "profiles",
                                "#!/bin/sh\n"
                                "[ \"$#\" -eq 1 ] && [ \"$1\" = show ] || exit 64\n"
                                "cat \"$(dirname \"$0\")/output\"\n"
                                "exit "
                                    + std::to_string(exitStatus) + "\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    auto settings = Settings::defaults();
    settings.profileToolPath = tool.string();
    return settings;
}

struct OutputCase {
    const char* name;
    std::string output;
    int exitStatus;
    bool installed;
};

class ProfileCheckOutput : public testing::TestWithParam<OutputCase> { };

std::string lowercase(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileCheckOutput,
    testing::Values(
        OutputCase{"ToolLine", "attribute: profileIdentifier: " + kIdentifier + "\n", 0, true},
        OutputCase{"InsideALongerLine",
                   "_computerlevel[1] attribute: name: Sınav\n_computerlevel[1] x" + kIdentifier + "-copy y\n", 0,
                   true},
        OutputCase{"GluedWithoutNewline", "abc" + kIdentifier + "def", 0, true},
        OutputCase{"OtherLetterCase", "attribute: profileIdentifier: " + lowercase(kIdentifier) + "\n", 0, false},
        OutputCase{"Empty", "", 0, false},
        OutputCase{"IllFormedUtf8Before", std::string("\xff\xfe\xc3(\x80 ") + kIdentifier + "\n", 0, true},
        OutputCase{"NulBefore", std::string("a\0b ", 4) + kIdentifier, 0, true},
        OutputCase{"NonZeroExitAfterPrintingIt", kIdentifier + "\n", 3, true},
        OutputCase{"NonZeroExitWithAnError", "profiles: could not read the profile store\n", 1, false},
        OutputCase{"OnlyAPrefix", kIdentifier.substr(0, kIdentifier.size() - 1) + "\n", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ProfileCheckOutput, BothFormsSearchTheDecodedOutput)
{
    TempFolder temp;
    const auto settings = settingsWithScriptedTool(temp, GetParam().output, GetParam().exitStatus);

    std::optional<bool> gateAnswer;
    EXPECT_EQ(captureDiagnosticLines([&] { gateAnswer = ProfileCheck::checkProfile(settings); }),
              (Lines{std::to_string(GetParam().output.size()) + " bytes"}));
    EXPECT_EQ(gateAnswer, GetParam().installed);

    bool guardAnswer = !GetParam().installed;
    EXPECT_EQ(captureDiagnosticLines([&] { guardAnswer = ProfileCheck::isProfileInstalled(settings); }), Lines{});
    EXPECT_EQ(guardAnswer, GetParam().installed);
}

// Whether what the tool started in the folder is still there a moment after
// it was stopped (a killed process dies a moment after the signal).
bool stillRuns(const std::filesystem::path& pidFile)
{
    return !processInFileEndsWithin(pidFile, std::chrono::seconds(5));
}

// A tool that starts a child of its own and waits for it far longer than
// the time limit (half a minute: long enough to miss any limit, short enough
// not to hold a test run that has none).
std::filesystem::path hangingTool(const TempFolder& temp)
{
    const auto tool = writeFile(temp / "hanging", "#!/bin/sh\n"
                                                  "cd \"$(dirname \"$0\")\"\n"
                                                  "echo $$ > tool.pid\n"
                                                  "sleep 30 &\n"
                                                  "echo $! > child.pid\n"
                                                  "wait\n"
                                                  "echo " + kIdentifier + "\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    return tool;
}

// A tool that is missing, cannot be run, or does not answer within the
// time limit. One that does not answer is stopped with whatever it started.
TEST(ProfileCheck, AToolThatCannotStartIsReportedByEachFormInItsOwnWay)
{
    TempFolder temp;
    auto settings = settingsWithScriptedTool(temp, kIdentifier, 0);
    ASSERT_EQ(ProfileCheck::checkProfile(settings), true);

    const auto notExecutable = writeFile(temp / "not-executable", "#!/bin/sh\necho " + kIdentifier + "\n");
    const auto hanging = hangingTool(temp);
    for (const auto& tool : {(temp / "missing").string(), notExecutable.string(), hanging.string()}) {
        SCOPED_TRACE(tool);
        settings.profileToolPath = tool;
        const auto leavesNothingRunning = [&] {
            if (tool != hanging.string())
                return;
            EXPECT_FALSE(stillRuns(temp / "tool.pid"));
            EXPECT_FALSE(stillRuns(temp / "child.pid"));
        };

        // Absent: the gate keeps the answer of its earlier check.
        std::optional<bool> gateAnswer = false;
        const auto gateLines = captureDiagnosticLines([&] { gateAnswer = ProfileCheck::checkProfile(settings); });
        EXPECT_EQ(gateAnswer, std::nullopt);
        ASSERT_EQ(gateLines.size(), 1u);
        EXPECT_EQ(gateLines[0].rfind("Hata: ", 0), 0u) << gateLines[0];
        EXPECT_GT(gateLines[0].size(), std::string("Hata: ").size());
        leavesNothingRunning();

        bool guardAnswer = true;
        const auto guardLines =
            captureDiagnosticLines([&] { guardAnswer = ProfileCheck::isProfileInstalled(settings); });
        EXPECT_FALSE(guardAnswer);
        const std::string prefix = "Mobil konfigürasyon durumu kontrol edilemedi: ";
        ASSERT_EQ(guardLines.size(), 1u);
        EXPECT_EQ(guardLines[0].rfind(prefix, 0), 0u) << guardLines[0];
        EXPECT_GT(guardLines[0].size(), prefix.size());
        leavesNothingRunning();
    }
}

TEST(ProfileCheck, CancellingTheGuardsCheckStopsTheToolAndWritesNothing)
{
    TempFolder temp;
    auto settings = Settings::defaults();
    settings.profileToolPath = hangingTool(temp).string();
    const GRefPtr<GCancellable> cancellable = adoptGRef(g_cancellable_new());
    std::thread canceller([&] {
        while (!std::filesystem::exists(temp / "child.pid"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g_cancellable_cancel(cancellable.get());
    });
    bool answer = true;
    EXPECT_EQ(captureDiagnosticLines([&] { answer = ProfileCheck::isProfileInstalled(settings, cancellable.get()); }),
              Lines{});
    canceller.join();
    EXPECT_FALSE(answer);
    EXPECT_FALSE(stillRuns(temp / "tool.pid"));
    EXPECT_FALSE(stillRuns(temp / "child.pid"));
}

// The tool gets the application's own standard input, as any command the
// application runs would.
TEST(ProfileCheck, TheToolReadsTheApplicationsStandardInput)
{
    TempFolder temp;
    const auto tool = writeFile(temp / "profiles", "#!/bin/sh\n"
                                                   "readlink /proc/$$/fd/0 > \"$(dirname \"$0\")/stdin\"\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    auto settings = Settings::defaults();
    settings.profileToolPath = tool.string();

    // A pipe of our own as this process's standard input for the run.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const int savedInput = ::dup(STDIN_FILENO);
    ::dup2(ends[0], STDIN_FILENO);
    const auto ours = std::filesystem::read_symlink("/proc/self/fd/0").string();
    ProfileCheck::checkProfile(settings);
    ::dup2(savedInput, STDIN_FILENO);
    for (int fd : {savedInput, ends[0], ends[1]})
        ::close(fd);

    EXPECT_EQ(readFile(temp / "stdin"), ours + "\n");
}
}
