/*
 * Tests the version check from reply to prompt: appDataFromReply turns an HTTP reply into AppData
 * or nullopt, handleVersionReply writes diagnostic lines and raises an UpdatePrompt on the main
 * loop, showUpdateRequired builds the outdated prompt, and checkAppVersion skips the request when
 * the own version is unknown. PromptRecorder collects prompts through a sigc slot and, being
 * trackable, stops receiving once destroyed. Tests capture diagnostics, then drain the main loop
 * before checking prompts, since raising is deferred.
 */
#include "DiagnosticCapture.h"
#include "MainLoopWait.h"
#include "VersionCheck.h"

#include <gtest/gtest.h>
#include <ostream>

// gtest finds these PrintTo overloads by name lookup on the argument types, so failures show the
// fields instead of raw bytes.
void PrintTo(const UpdatePrompt& prompt, std::ostream* out)
{
    *out << '"' << prompt.appVersionMessage << "\" download=" << prompt.downloadURL.value_or("(none)");
}

void PrintTo(const AppData& data, std::ostream* out)
{
    *out << "macVersion=\"" << data.macVersion << "\" macDownload=" << data.macDownload.value_or("(none)");
}

namespace {
const std::string kDownload = "https://indir.example.com/korvalis.deb";
// Any parser message is replaced by this line before comparing, so tests do not depend on the
// parser's wording.
const std::string kParseError = "JSON parse hatası: …";

// A screen that keeps the prompts raised on it; what it was shown stays
// readable after it is gone.
class PromptRecorder : public sigc::trackable {
public:
    RaisePrompt raise() { return sigc::mem_fun(*this, &PromptRecorder::record); }
    const std::vector<UpdatePrompt>& prompts() const { return *prompts_; }
    // Shares ownership of the list, so it outlives the recorder.
    std::shared_ptr<const std::vector<UpdatePrompt>> shown() const { return prompts_; }

private:
    void record(UpdatePrompt prompt) { prompts_->push_back(std::move(prompt)); }
    std::shared_ptr<std::vector<UpdatePrompt>> prompts_ = std::make_shared<std::vector<UpdatePrompt>>();
};

// Turns an expected optional prompt into the zero- or one-element list the recorder would hold.
std::vector<UpdatePrompt> raised(std::optional<UpdatePrompt> prompt)
{
    return prompt ? std::vector<UpdatePrompt>{*prompt} : std::vector<UpdatePrompt>{};
}

// The parser's own description of a JSON error is not ours to pin down.
std::vector<std::string> withParseErrorsMasked(std::vector<std::string> lines)
{
    const std::string prefix = "JSON parse hatası: ";
    for (auto& line : lines)
        if (line.starts_with(prefix) && line.size() > prefix.size())
            line = kParseError;
    return lines;
}

HttpClient::Reply answered(std::string body, unsigned status = 200)
{
    // A reply with a body, no error text, and status 200 unless given.
    return HttpClient::Reply{std::move(body), {}, status};
}

HttpClient::Reply failed(std::string error)
{
    // A failed request: no body, the error text, status 0.
    return HttpClient::Reply{std::nullopt, std::move(error), 0};
}

std::string versionConfig(const std::string& entries)
{
    // Entries are inserted as they are, without escaping, so callers pass well-formed JSON pieces.
    return R"({"data":[)" + entries + "]}";
}

std::string entry(const std::string& key, const std::string& value)
{
    return R"({"settingKey":")" + key + R"(","settingValue":")" + value + R"("})";
}

// The prompt raised whenever no AppData could be read, whatever the cause.
const UpdatePrompt kNoConnection{"Servisle bağlantı kurulamadı.", std::nullopt};

std::string comparisonLine(const std::string& own, const std::string& required)
{
    return "Mevcut Sürüm: " + own + " - Gerekli Sürüm: " + required;
}

TEST(VersionCheck, TurnsEachReplyIntoItsLinesAndPrompt)
{
    struct Case {
        const char* name;
        HttpClient::Reply reply;
        std::string ownVersion;
        std::optional<AppData> appData;
        std::vector<std::string> lines;
        std::optional<UpdatePrompt> prompt;
    };
    // "1.9" against "1.10" counts as outdated, so versions are compared by number per part, not as
    // text.
    const std::vector<std::string> outdatedLines = {comparisonLine("1.9", "1.10"), "", "Uygulama güncelleme gerekli."};
    const UpdatePrompt outdated{"Uygulamanız eski. Lütfen 1.10 sürümüne güncelleyin.", kDownload};
    const std::vector<std::string> noData = {"Gelen veri null"};
    // The rules these cases pin: the first entry of each key wins, even when its value is not a
    // text, which then yields an empty version or no download; entries whose key is not a text are
    // skipped; keys are case-sensitive; the HTTP status is ignored when the body holds data; a
    // body whose data is not a list of objects gives nullopt; an empty required version raises no
    // prompt; a parse or transport error writes its own line before the no-data line.
    const std::vector<Case> cases = {
        {"current",
         answered(versionConfig(entry("macVersion", "2.0") + "," + entry("macDownload", kDownload))),
         "2.0",
         AppData{"2.0", kDownload},
         {comparisonLine("2.0", "2.0")},
         std::nullopt},
        {"outdated",
         answered(R"({"message":"ok","data":[)" + entry("macDownload", kDownload) + "," + entry("macVersion", "1.10") + "]}"),
         "1.9",
         AppData{"1.10", kDownload},
         outdatedLines,
         outdated},
        {"first of two entries of each name",
         answered(versionConfig(entry("macVersion", "1.10") + "," + entry("macVersion", "1.0") + ","
                                + entry("macDownload", kDownload) + "," + entry("macDownload", "https://other.example.com/"))),
         "1.9",
         AppData{"1.10", kDownload},
         outdatedLines,
         outdated},
        {"numbers as values; a later entry does not stand in",
         answered(versionConfig(R"({"settingKey":"macVersion","settingValue":5},)" + entry("macVersion", "9.0")
                                + R"(,{"settingKey":"macDownload","settingValue":7})")),
         "1.0",
         AppData{"", std::nullopt},
         {comparisonLine("1.0", "")},
         std::nullopt},
        {"names that are not texts are passed over; names are case-sensitive",
         answered(versionConfig(R"({"settingKey":5,"settingValue":"9.0"},{"settingValue":"9.0"},)"
                                R"({"settingKey":null,"settingValue":"9.0"},)"
                                + entry("MacVersion", "9.0") + "," + entry("macVersion", "1.10"))),
         "1.9",
         AppData{"1.10", std::nullopt},
         outdatedLines,
         UpdatePrompt{outdated.appVersionMessage, std::nullopt}},
        {"empty list", answered(versionConfig("")), "1.0", AppData{"", std::nullopt}, {comparisonLine("1.0", "")}, std::nullopt},
        {"status 500 is still read",
         answered(versionConfig(entry("macVersion", "1.10") + "," + entry("macDownload", kDownload)), 500),
         "1.9",
         AppData{"1.10", kDownload},
         outdatedLines,
         outdated},
        {"status 500 without data", answered(R"({"error":"internal"})", 500), "1.0", std::nullopt, noData, kNoConnection},
        {"data is an object", answered(R"({"data":)" + entry("macVersion", "9.0") + "}"), "1.0", std::nullopt, noData, kNoConnection},
        {"data holds a non-object", answered(versionConfig(entry("macVersion", "9.0") + R"(,"x")")), "1.0", std::nullopt, noData, kNoConnection},
        {"data is null", answered(R"({"data":null})"), "1.0", std::nullopt, noData, kNoConnection},
        {"top level is a list", answered("[" + versionConfig("") + "]"), "1.0", std::nullopt, noData, kNoConnection},
        {"not JSON", answered("<html>not json</html>"), "1.0", std::nullopt, {kParseError, "Gelen veri null"}, kNoConnection},
        {"empty body", answered(""), "1.0", std::nullopt, {kParseError, "Gelen veri null"}, kNoConnection},
        {"request failed",
         failed("Could not connect to 127.0.0.1: Connection refused"),
         "1.0",
         std::nullopt,
         {"Hata: Could not connect to 127.0.0.1: Connection refused", "Gelen veri null"},
         kNoConnection},
        {"no body and no error", failed(""), "1.0", std::nullopt, {"Hata: Bilinmeyen hata", "Gelen veri null"}, kNoConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PromptRecorder recorder;
        std::optional<AppData> appData;
        const auto lines = captureDiagnosticLines([&] {
            // Both calls run inside the capture so the lines of each are collected in order.
            appData = appDataFromReply(c.reply);
            handleVersionReply(appData, c.ownVersion, recorder.raise());
        });
        // handleVersionReply only queues the prompt; nothing is raised until the main loop runs.
        EXPECT_TRUE(recorder.prompts().empty()) << "raised before the main queue ran";
        // Must succeed so the prompt checks below see everything that was queued.
        ASSERT_TRUE(drainMainLoop());
        EXPECT_EQ(appData, c.appData);
        EXPECT_EQ(withParseErrorsMasked(lines), c.lines);
        EXPECT_EQ(recorder.prompts(), raised(c.prompt));
    }
}

TEST(VersionCheck, ADownloadAddressGoesWithThePromptOnlyWhenItIsAnAbsoluteAddress)
{
    // Only an absolute, well-formed address is kept: a relative path, a space, a bad percent
    // escape, an empty text or none drop it, while the message stays the same.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {kDownload, true},
        {"http://127.0.0.1:8080/download/korvalis.deb", true},
        {"not a url", false},
        {"/download/korvalis.deb", false},
        {"https://indir.example.com/yeni sürüm.deb", false},
        {"https://indir.example.com/a%zz", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& [text, kept] : cases) {
        PromptRecorder recorder;
        showUpdateRequired("1.10", text, recorder.raise());
        // Unlike handleVersionReply, showUpdateRequired raises at once, so no draining is needed.
        ASSERT_EQ(recorder.prompts().size(), 1u);
        EXPECT_EQ(recorder.prompts()[0].appVersionMessage, "Uygulamanız eski. Lütfen 1.10 sürümüne güncelleyin.");
        EXPECT_EQ(recorder.prompts()[0].downloadURL, kept ? text : std::nullopt) << text.value_or("(absent)");
    }
}

TEST(VersionCheck, AScreenThatIsGoneHearsNothing)
{
    // Both no data and a newer required version would raise a prompt.
    for (const auto& reply : {std::optional<AppData>(), std::optional<AppData>(AppData{"9.0", kDownload})}) {
        auto recorder = std::make_unique<PromptRecorder>();
        const auto shown = recorder->shown();
        captureDiagnosticLines([&] { handleVersionReply(reply, "1.0", recorder->raise()); });
        // Destroying the recorder disconnects its slot before the queued prompt is delivered.
        recorder.reset();
        ASSERT_TRUE(drainMainLoop());
        // The shared list, read after the recorder is gone, must stay empty.
        EXPECT_TRUE(shown->empty());
    }
}

TEST(VersionCheck, WithoutAnOwnVersionNoRequestIsMade)
{
    PromptRecorder recorder;
    // A request to this origin would fail and write its "Hata: " line from
    // the main loop.
    const auto lines = captureDiagnosticLines([&] {
        // With no own version no request is made, so the invalid origin never produces an error
        // line.
        checkAppVersion(std::nullopt, "not an origin", nullptr, recorder.raise());
        EXPECT_TRUE(recorder.prompts().empty()) << "raised before the main queue ran";
        ASSERT_TRUE(drainMainLoop());
    });
    EXPECT_TRUE(lines.empty());
    // A single prompt without a download address, raised only after the loop is drained.
    EXPECT_EQ(recorder.prompts(), raised(UpdatePrompt{"Uygulama sürümü alınamadı.", std::nullopt}));
}
}
