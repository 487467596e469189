#include "ChildProcess.h"
#include "DiagnosticCapture.h"
#include "MainLoopWait.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const UpdatePrompt& prompt, std::ostream* out)
{
    *out << '"' << prompt.appVersionMessage << "\" download=" << prompt.downloadURL.value_or("(none)");
}

namespace {
const UpdatePrompt kNoConnection{"Servisle bağlantı kurulamadı.", std::nullopt};

struct Outcome {
    std::vector<std::string> lines;
    std::vector<UpdatePrompt> prompts;
};

// Runs one whole check of version 1.9 against the origin, until the check
// holds no copy of its callback any more: nothing can be raised after that.
Outcome checkVersion19(const std::string& origin)
{
    auto prompts = std::make_shared<std::vector<UpdatePrompt>>();
    const auto screen = std::make_shared<int>();
    Outcome outcome;
    outcome.lines = captureDiagnosticLines([&] {
        checkAppVersion(std::string("1.9"), origin, screen,
                        [prompts](UpdatePrompt prompt) { prompts->push_back(std::move(prompt)); });
        EXPECT_TRUE(waitUntil([&] { return prompts.use_count() == 1; })) << "the reply never came";
    });
    outcome.prompts = *prompts;
    return outcome;
}

TEST(VersionCheckGui, RaisesWhatTheServiceReplyCallsFor)
{
    {
        ExamServiceProcess service({"--version-reply", "outdated", "--current-version", "1.9"});
        const auto outcome = checkVersion19(service.origin());
        EXPECT_EQ(outcome.lines,
                  (std::vector<std::string>{"Mevcut Sürüm: 1.9 - Gerekli Sürüm: 1.10", "", "Uygulama güncelleme gerekli."}));
        EXPECT_EQ(outcome.prompts, (std::vector<UpdatePrompt>{{"Uygulamanız eski. Lütfen 1.10 sürümüne güncelleyin.",
                                                               service.origin() + "/download/korvalis.deb"}}));
    }
    {
        ExamServiceProcess service({"--version-reply", "current", "--current-version", "1.9"});
        const auto outcome = checkVersion19(service.origin());
        EXPECT_EQ(outcome.lines, std::vector<std::string>{"Mevcut Sürüm: 1.9 - Gerekli Sürüm: 1.9"});
        EXPECT_TRUE(outcome.prompts.empty());
    }
    {
        ExamServiceProcess service({"--version-reply", "status-500"});
        const auto outcome = checkVersion19(service.origin());
        EXPECT_EQ(outcome.lines, std::vector<std::string>{"Gelen veri null"});
        EXPECT_EQ(outcome.prompts, std::vector<UpdatePrompt>{kNoConnection});
    }
    {
        const auto closedOrigin = ExamServiceProcess().origin();
        const auto outcome = checkVersion19(closedOrigin);
        ASSERT_EQ(outcome.lines.size(), 2u);
        EXPECT_TRUE(outcome.lines[0].starts_with("Hata: ") && outcome.lines[0] != "Hata: "
                    && outcome.lines[0] != "Hata: Bilinmeyen hata")
            << outcome.lines[0];
        EXPECT_EQ(outcome.lines[1], "Gelen veri null");
        EXPECT_EQ(outcome.prompts, std::vector<UpdatePrompt>{kNoConnection});
    }
}
}
