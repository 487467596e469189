#include "DiagnosticCapture.h"
#include "ProfileCheck.h"
#include "TempFolder.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>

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

TEST(ProfileCheck, AToolThatCannotStartIsReportedByEachFormInItsOwnWay)
{
    TempFolder temp;
    auto settings = settingsWithScriptedTool(temp, kIdentifier, 0);
    ASSERT_EQ(ProfileCheck::checkProfile(settings), true);

    const auto notExecutable = writeFile(temp / "not-executable", "#!/bin/sh\necho " + kIdentifier + "\n");
    for (const auto& tool : {(temp / "missing").string(), notExecutable.string()}) {
        SCOPED_TRACE(tool);
        settings.profileToolPath = tool;

        // Absent: the gate keeps the answer of its earlier check.
        std::optional<bool> gateAnswer = false;
        const auto gateLines = captureDiagnosticLines([&] { gateAnswer = ProfileCheck::checkProfile(settings); });
        EXPECT_EQ(gateAnswer, std::nullopt);
        ASSERT_EQ(gateLines.size(), 1u);
        EXPECT_EQ(gateLines[0].rfind("Hata: ", 0), 0u) << gateLines[0];
        EXPECT_GT(gateLines[0].size(), std::string("Hata: ").size());

        bool guardAnswer = true;
        const auto guardLines =
            captureDiagnosticLines([&] { guardAnswer = ProfileCheck::isProfileInstalled(settings); });
        EXPECT_FALSE(guardAnswer);
        const std::string prefix = "Mobil konfigürasyon durumu kontrol edilemedi: ";
        ASSERT_EQ(guardLines.size(), 1u);
        EXPECT_EQ(guardLines[0].rfind(prefix, 0), 0u) << guardLines[0];
        EXPECT_GT(guardLines[0].size(), prefix.size());
    }
}
}
