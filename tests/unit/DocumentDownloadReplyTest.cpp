/*
 * Drives DocumentDownload::handleReply with replies evaluated in a JavaScriptCore context. It
 * checks the logged lines, the file saved in the Downloads folder and the alert offered
 * afterwards. DownloadDesktop bundles the alerts, a callback that gives the downloads folder and a
 * callback that shows a file, so each test can swap them. Alerts are awaited on the main loop,
 * while lines and files are checked as soon as handleReply returns.
 */
#include "AnsweringAlerts.h"
#include "DiagnosticCapture.h"
#include "DocumentDownload.h"
#include "GLibOwnership.h"
#include "MainLoopWait.h"
#include "MainQueue.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {
class DocumentDownloadReplyTest : public testing::Test {
protected:
    // Evaluates reply as JavaScript and passes the value with no error, returning the diagnostic
    // lines handleReply writes.
    std::vector<std::string> handle(const std::string& blobAddress, const char* reply)
    {
        const auto value = adoptGRef(jsc_context_evaluate(context_.get(), reply, -1));
        return captureDiagnosticLines(
            [&] { DocumentDownload::handleReply(blobAddress, value.get(), nullptr, desktop_); });
    }

    std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder)
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path().filename());
        return files;
    }

    GRefPtr<JSCContext> context_ = adoptGRef(jsc_context_new());
    TempFolder home_;
    const std::filesystem::path downloads_ = home_ / "Downloads";
    // With 0, the first test expects the saved file to reach the viewer callback; with 1, the
    // second test expects nothing shown.
    std::shared_ptr<AnsweringAlerts> alerts_ = std::make_shared<AnsweringAlerts>(0);
    std::vector<std::filesystem::path> shownInViewer_;
    // The folder is created only when asked for, so a test that saves nothing can check that it
    // never appeared.
    DownloadDesktop desktop_ {
        alerts_,
        [this](std::string*) -> std::optional<std::filesystem::path> {
            std::filesystem::create_directories(downloads_);
            return downloads_;
        },
        [this](const std::filesystem::path& file) { shownInViewer_.push_back(file); },
    };
};

TEST_F(DocumentDownloadReplyTest, SavesTheDocumentAndOffersToShowIt)
{
    const auto lines = handle("blob:http://127.0.0.1:4123/6f1c2d3e-8a9b",
                              "({dataURL: 'data:application/pdf;base64,JVBERi0xLjQK', mimeType: 'application/pdf'})");
    EXPECT_EQ(lines, (std::vector<std::string> {"Blob dosyası bulundu, indiriliyor.",
                                                "6f1c2d3e-8a9b.pdf başarıyla indirildi."}));
    const auto file = downloads_ / "6f1c2d3e-8a9b.pdf";
    EXPECT_EQ(readFile(file), "%PDF-1.4\n");

    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    const Alert& alert = alerts_->shown.front();
    EXPECT_EQ(alert.messageText, "6f1c2d3e-8a9b.pdf başarıyla indirildi.");
    EXPECT_EQ(alert.informativeText, "Dosyanın olduğu klasörü açmak ister misiniz?");
    EXPECT_EQ(alert.style, Alert::Style::Informational);
    EXPECT_EQ(alert.buttons, (std::vector<std::string> {"Aç", "Kapat"}));
    EXPECT_EQ(shownInViewer_, std::vector<std::filesystem::path> {file});
}

TEST_F(DocumentDownloadReplyTest, ASecondDownloadReplacesTheFirstAndClosingTheAlertShowsNothing)
{
    // desktop_ holds its own copy of the shared pointer, so it must be pointed at the new alerts
    // too.
    alerts_ = std::make_shared<AnsweringAlerts>(1);
    desktop_.alerts = alerts_;
    // A media type with a parameter matches no row of the table.
    writeFile(downloads_ / "doc.docx", "an older and longer document");
    handle("blob:http://h/doc",
           "({dataURL: 'data:text/plain;charset=utf-8,%C3%A7%20x', mimeType: 'text/plain;charset=utf-8'})");
    // The older, longer file is replaced outright: the percent-escaped data decodes to ç x, and
    // the media type with a parameter gives the docx extension.
    EXPECT_EQ(readFile(downloads_ / "doc.docx"), "ç x");
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    EXPECT_TRUE(shownInViewer_.empty());
}

TEST_F(DocumentDownloadReplyTest, ANameThatTriesToLeaveTheFolderStaysInIt)
{
    // An encoded slash, an encoded dot-dot alone and an encoded backslash: the first and third
    // become names with underscores, and the dot-dot one gets the timestamped fallback name.
    for (const char* address : {"blob:http://h/..%2F..%2Fescaped", "blob:http://h/%2E%2E", "blob:http://h/a%5C..%5Cb"}) {
        SCOPED_TRACE(address);
        handle(address, "({dataURL: 'data:text/plain;base64,eA==', mimeType: 'text/plain'})");
    }
    EXPECT_EQ(filesIn(home_.path()), std::vector<std::filesystem::path> {"Downloads"});
    auto saved = filesIn(downloads_);
    std::sort(saved.begin(), saved.end());
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0], ".._.._escaped.txt");
    EXPECT_EQ(saved[1], "a_.._b.txt");
    // The fallback name carries the current time, so only its prefix is fixed.
    EXPECT_TRUE(saved[2].string().starts_with("indirilen_dosya")) << saved[2];
}

TEST_F(DocumentDownloadReplyTest, RepliesThatCannotBeUsedSaveNothing)
{
    const struct {
        const char* reply;
        std::vector<std::string> lines;
    } cases[] = {
        {"42", {"Veri çözülemedi."}},
        {"'data:text/plain;base64,eA=='", {"Veri çözülemedi."}},
        {"[1, 2]", {"Veri çözülemedi."}},
        {"({})", {"Veri çözülemedi."}},
        {"({dataURL: 'data:text/plain;base64,eA=='})", {"Veri çözülemedi."}},
        {"({dataURL: 'data:text/plain;base64,eA==', mimeType: 5})", {"Veri çözülemedi."}},
        {"({dataURL: null, mimeType: 'text/plain'})", {"Veri çözülemedi."}},
        {"({dataURL: 'not an address', mimeType: 'text/plain'})", {"Veri çözülemedi."}},
        // An address, but not a data address: dropped without a word.
        {"({dataURL: 'http://127.0.0.1/x', mimeType: 'text/plain'})", {"Blob dosyası bulundu, indiriliyor."}},
    };
    // A reply that is not an object with string dataURL and mimeType, or whose dataURL is no valid
    // address, logs only the decode error; a valid address that is not a data address logs the
    // first line and is then dropped.
    for (const auto& [reply, lines] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(handle("blob:http://h/doc", reply), lines);
    }
    // A JavaScript error arrives as a GError with no value, and its message is appended to the log
    // line.
    GError* raw = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "TypeError: Load failed");
    const GUniquePtr<GError> error(raw);
    EXPECT_EQ(captureDiagnosticLines(
                  [&] { DocumentDownload::handleReply("blob:http://h/doc", nullptr, error.get(), desktop_); }),
              std::vector<std::string> {"Veri çözümlenemedi: TypeError: Load failed"});

    EXPECT_FALSE(std::filesystem::exists(downloads_));
    // Running pending main-loop work shows that no alert was merely queued.
    ASSERT_TRUE(drainMainLoop());
    EXPECT_TRUE(alerts_->shown.empty());
}

TEST_F(DocumentDownloadReplyTest, AFailedWriteIsReportedWithoutAnAlert)
{
    // A folder where the file should go cannot be written over.
    std::filesystem::create_directories(downloads_ / "doc.pdf");
    const auto lines = handle("blob:http://h/doc", "({dataURL: 'data:application/pdf;base64,eA==', mimeType: 'application/pdf'})");
    // The first line is the found line; the write error text comes from the file system, so only
    // its start is checked.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].starts_with("Dosya kaydedilirken bir hata oluştu: ")) << lines[1];

    // The folder callback can fail with a message, which is logged like a write error.
    desktop_.downloadsFolder = [](std::string* error) -> std::optional<std::filesystem::path> {
        *error = "no home folder";
        return std::nullopt;
    };
    // An empty mimeType is still a string and is accepted.
    EXPECT_EQ(handle("blob:http://h/other", "({dataURL: 'data:application/pdf;base64,eA==', mimeType: ''})"),
              (std::vector<std::string> {"Blob dosyası bulundu, indiriliyor.",
                                         "Dosya kaydedilirken bir hata oluştu: no home folder"}));
    ASSERT_TRUE(drainMainLoop());
    EXPECT_TRUE(alerts_->shown.empty());
}
}
