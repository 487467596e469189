/*
 * Runs the version check against a real service process started with a scripted reply. Each
 * check's stdout lines and raised update prompts are compared with what that reply calls for.
 * Lines are collected only after the reply's line has appeared and the loop has drained, so a
 * prompt raised after the line is included. The cases are cancellation, an outdated version, a
 * current version, a server error and an origin nothing listens on.
 */
#include "ChildProcess.h"
#include "DiagnosticCapture.h"
#include "GLibOwnership.h"
#include "MainLoopWait.h"
#include "StdoutRecorder.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>
#include <ostream>

// This lets gtest print UpdatePrompt values in failed comparisons; without it, failures would show
// raw bytes.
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

// Runs one whole check of version 1.9 against the origin: until its reply
// has been handled (every reply writes a line) and what it raises has run.
Outcome checkVersion19(const std::string& origin)
{
    Outcome outcome;
    StdoutRecorder output(false);
    checkAppVersion(std::string("1.9"), origin, nullptr,
                    [&outcome](UpdatePrompt prompt) { outcome.prompts.push_back(std::move(prompt)); });
    EXPECT_TRUE(runMainLoopUntil([&] { return output.contains("Mevcut Sürüm: ") || output.contains("Gelen veri null"); }))
        << "the reply never came";
    EXPECT_TRUE(drainMainLoop());
    outcome.lines = output.lines();
    return outcome;
}

// A check whose screen goes cancels it: the request stops and nothing is
// raised or written.
TEST(VersionCheckGui, ACancelledCheckRaisesNothing)
{
    ExamServiceProcess service({"--version-reply", "outdated"});
    std::vector<UpdatePrompt> prompts;
    const GRefPtr<GCancellable> cancellable = adoptGRef(g_cancellable_new());
    const auto lines = captureDiagnosticLines([&] {
        checkAppVersion(std::string("1.9"), service.origin(), cancellable.get(),
                        [&prompts](UpdatePrompt prompt) { prompts.push_back(std::move(prompt)); });
        // The check is cancelled before the loop runs even once, so its reply cannot have been
        // handled. The second of loop time then gives any late callback the chance to write or
        // raise something.
        g_cancellable_cancel(cancellable.get());
        runMainLoopFor(std::chrono::milliseconds(1000));
    });
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(prompts.empty());
}

TEST(VersionCheckGui, RaisesWhatTheServiceReplyCallsFor)
{
    {
        ExamServiceProcess service({"--version-reply", "outdated", "--current-version", "1.9"});
        const auto outcome = checkVersion19(service.origin());
        EXPECT_EQ(outcome.lines,
                  (std::vector<std::string>{"Mevcut Sürüm: 1.9 - Gerekli Sürüm: 1.10", "", "Uygulama güncelleme gerekli."}));
        // An outdated reply gives three lines, an empty one among them, and one prompt whose
        // download address is built on the same origin.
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
        // The temporary service ends with this statement, so its origin has nothing listening on
        // it and the request fails to connect.
        const auto closedOrigin = ExamServiceProcess().origin();
        const auto outcome = checkVersion19(closedOrigin);
        ASSERT_EQ(outcome.lines.size(), 2u);
        // The error line must carry a real message: neither empty nor the generic unknown-error
        // text.
        EXPECT_TRUE(outcome.lines[0].starts_with("Hata: ") && outcome.lines[0] != "Hata: "
                    && outcome.lines[0] != "Hata: Bilinmeyen hata")
            << outcome.lines[0];
        EXPECT_EQ(outcome.lines[1], "Gelen veri null");
        // A connection failure and a status 500 give the same no-connection prompt.
        EXPECT_EQ(outcome.prompts, std::vector<UpdatePrompt>{kNoConnection});
    }
}
}
