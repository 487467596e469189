/*
 * Blob downloads are driven from the exam's documents page through the real engine. Each test
 * checks the saved file, the stdout lines, the alert and the path passed to the viewer, as the
 * fixture records them. A blob navigation is never followed: the page stays where it was, and
 * expectPageUnchanged checks this after each case. The file is named after the last segment of the
 * blob address plus an extension taken from the blob's type. The saving tests hold a blob first,
 * so the file name is known before the blob is offered.
 */
#include "WebHostFixture.h"

namespace {
// Every test starts on the documents page, which holds the helpers the offers call.
class WebDocumentDownloadTest : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        open("/exam/documents");
        ASSERT_TRUE(waitForPage("/exam/documents"));
    }

    // The page's documents page stays where it was, with its buttons.
    void expectPageUnchanged()
    {
        EXPECT_EQ(currentAddress(), service_.origin() + "/exam/documents");
        EXPECT_EQ(evaluate("document.getElementById('pdf') !== null"), "true");
        // The flag stays false because the blob navigation itself was refused.
        EXPECT_FALSE(page_.lastNavigationAllowed);
    }
};

TEST_F(WebDocumentDownloadTest, BlobDocumentsAreSavedUnderTheirUUIDWithAnExtensionForTheirType)
{
    const struct {
        std::string offer;
        std::string extension;
        std::string content;
    } cases[] = {
        {"offerDocument('application/pdf', makePdf(null))", "pdf", "%PDF-1.4\n"},
        // WebKit hands the fetched blob over with the bare media type, so the
        // charset parameter (which alone would give "docx") is gone by then.
        {"offerDocument('text/plain;charset=utf-8', 'Çalışma notları')", "txt", "Çalışma notları"},
        {"offerDocument('', 'Türü belirtilmemiş')", "docx", "Türü belirtilmemiş"},
    };
    for (const auto& [offer, extension, content] : cases) {
        SCOPED_TRACE(offer);
        StdoutRecorder output;
        // Alerts from earlier cases stay in the list, so each case waits for one more alert than
        // it had at its start.
        const auto alertsBefore = alerts_->shown.size();
        const auto blobAddress = evaluate(offer);
        ASSERT_TRUE(blobAddress && blobAddress->starts_with("blob:" + service_.origin() + "/"));
        // The name is everything after the last slash of the blob address plus the case's
        // extension; for blob:origin/abc and a pdf it is abc.pdf.
        const std::string fileName = blobAddress->substr(blobAddress->rfind('/') + 1) + "." + extension;

        ASSERT_TRUE(runMainLoopUntil([&] { return alerts_->shown.size() > alertsBefore; }));
        // Only the start of the file is compared, which is all the case gives for the pdf.
        EXPECT_TRUE(readFile(downloads_ / fileName).starts_with(content));
        const Alert& alert = alerts_->shown.back();
        EXPECT_EQ(alert.messageText, fileName + " başarıyla indirildi.");
        EXPECT_EQ(alert.informativeText, "Dosyanın olduğu klasörü açmak ister misiniz?");
        EXPECT_EQ(alert.buttons, (std::vector<std::string> {"Aç", "Kapat"}));
        // With the fixture's default alerts, the saved path reaches the viewer; the Kapat test
        // below answers the other way and sees nothing there.
        EXPECT_EQ(shownInViewer_.back(), downloads_ / fileName);
        EXPECT_TRUE(output.contains("Gelen data tipi blob"));
        EXPECT_TRUE(output.contains("Blob dosyası bulundu, indiriliyor."));
        EXPECT_TRUE(output.contains(fileName + " başarıyla indirildi."));
        expectPageUnchanged();
    }
}

TEST_F(WebDocumentDownloadTest, BlobsThatCannotBeFetchedSaveNothing)
{
    // A revoked blob, and an address made up to climb out of the folder.
    for (const std::string offer : {"offerDocument('text/plain', 'Geri alınmış', true)",
                                    "location.href = 'blob:' + location.origin + '/..%2F..%2Fescaped'"}) {
        SCOPED_TRACE(offer);
        StdoutRecorder output;
        evaluate(offer);
        // Both cases end at the same line, with the page left where it was.
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Veri çözümlenemedi: "); }));
        expectPageUnchanged();
    }
    drainMainLoop();
    // The whole home folder is searched, so a file written outside Downloads by the escaping
    // address would also fail this.
    EXPECT_TRUE(filesUnder(home_.path()).empty());
    EXPECT_TRUE(alerts_->shown.empty());
}

TEST_F(WebDocumentDownloadTest, TheNextOrdinaryPageIsAllowedAgain)
{
    evaluate("offerDocument('text/plain', 'Sınav kuralları')");
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    // The blob offer left the flag false; an ordinary link afterwards must set it true again, so a
    // refusal does not carry over to the next navigation.
    EXPECT_FALSE(page_.lastNavigationAllowed);
    evaluate("location.href = '/started/intro'; true");
    ASSERT_TRUE(waitForPage("/started/intro"));
    EXPECT_TRUE(page_.lastNavigationAllowed);
}
}

namespace {
class WebDocumentSavingTest : public WebDocumentDownloadTest {
protected:
    // A blob the page holds without offering it yet; its address.
    std::string makeBlob(const std::string& type, const std::string& text)
    {
        // The text and type go into JavaScript string literals as they are, so callers pass them
        // without single quotes.
        const auto address = evaluate("window.heldDocument = URL.createObjectURL(new Blob(['" + text + "'], { type: '"
                                      + type + "' })); window.heldDocument");
        EXPECT_TRUE(address && address->starts_with("blob:"));
        // On failure the empty address keeps the test going; the expectation above has already
        // marked it as failed.
        return address.value_or("");
    }
    void offerHeldDocument() { evaluate("location.href = window.heldDocument; true"); }
    static std::string lastComponent(const std::string& address) { return address.substr(address.rfind('/') + 1); }
};

TEST_F(WebDocumentSavingTest, LinesComeInTheirOrderAndTheAlertAfterThem)
{
    StdoutRecorder output;
    const auto fileName = lastComponent(makeBlob("application/pdf", "%PDF-1.4")) + ".pdf";
    offerHeldDocument();
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    auto lines = output.lines();
    // Lines from the page's own http navigations are dropped; the blob lines must then come in
    // exactly this order, and the alert only after the last of them.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("Gelen data tipi http"); });
    EXPECT_EQ(lines, (std::vector<std::string> {"Gelen data tipi blob", "Blob dosyası bulundu, indiriliyor.",
                                                fileName + " başarıyla indirildi."}));
    EXPECT_EQ(alerts_->shown.size(), 1u);
    expectPageUnchanged();
}

TEST_F(WebDocumentSavingTest, ASecondSaveReplacesTheFileAndKapatShowsNothing)
{
    // Alerts that answer with the second button, Kapat, are installed before the page is opened
    // again, so the save in this test uses them.
    alerts_ = std::make_shared<AnsweringAlerts>(1);
    desktop_.alerts = alerts_;
    open("/exam/documents");
    ASSERT_TRUE(waitForPage("/exam/documents"));
    const auto fileName = lastComponent(makeBlob("text/plain", "kısa")) + ".txt";
    // The older file is longer than the new text, so reading back exactly the new text shows the
    // file was replaced rather than written over from its start.
    writeFile(downloads_ / fileName, "an older and much longer document");
    offerHeldDocument();
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    EXPECT_EQ(readFile(downloads_ / fileName), "kısa");
    drainMainLoop();
    // Once the alert's answer has run, the Kapat answer has sent nothing to the viewer.
    EXPECT_TRUE(shownInViewer_.empty());
    expectPageUnchanged();
}

TEST_F(WebDocumentSavingTest, ABlobOfferedThroughALinkWithADownloadAttributeIsSavedLikeAnyOther)
{
    // The name the link suggests is the page's; the file is named as every
    // blob document is.
    StdoutRecorder output;
    const auto blobAddress = evaluate("offerDocumentByLink('application/pdf', '%PDF-1.4', 'kitapcik.pdf')");
    ASSERT_TRUE(blobAddress && blobAddress->starts_with("blob:"));
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    const auto fileName = lastComponent(*blobAddress) + ".pdf";
    EXPECT_EQ(readFile(downloads_ / fileName), "%PDF-1.4");
    // The name the link suggests is never used for the file.
    EXPECT_FALSE(std::filesystem::exists(downloads_ / "kitapcik.pdf"));
    EXPECT_TRUE(output.contains("Gelen data tipi blob"));
    expectPageUnchanged();
}

TEST_F(WebDocumentSavingTest, AFileThatCannotBeWrittenIsReportedWithoutAnAlert)
{
    const auto expectSaveFailure = [&](const std::string& fileName, const std::string& reason) {
        StdoutRecorder output;
        offerHeldDocument();
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Dosya kaydedilirken bir hata oluştu: "); }));
        drainMainLoop();
        runMainLoopFor(std::chrono::milliseconds(300));
        const auto lines = output.lines();
        ASSERT_GE(lines.size(), 2u);
        // The failure line must come last, right after the download line, with no decoding error
        // before it.
        EXPECT_EQ(lines[lines.size() - 2], "Blob dosyası bulundu, indiriliyor.");
        EXPECT_TRUE(lines.back().starts_with("Dosya kaydedilirken bir hata oluştu: ")) << lines.back();
        EXPECT_NE(lines.back().find(reason), std::string::npos) << lines.back();
        EXPECT_FALSE(output.contains("Veri çözümlenemedi"));
        EXPECT_FALSE(output.contains(fileName + " başarıyla indirildi."));
        EXPECT_FALSE(std::filesystem::is_regular_file(downloads_ / fileName));
        EXPECT_TRUE(alerts_->shown.empty());
        expectPageUnchanged();
    };

    // A folder where the file should go: the reason names the file.
    const auto fileName = lastComponent(makeBlob("application/pdf", "%PDF-1.4")) + ".pdf";
    // A folder with the file's exact name makes the write fail, and the reason must name the file.
    std::filesystem::create_directories(downloads_ / fileName);
    expectSaveFailure(fileName, fileName);

    // No Downloads folder at all.
    desktop_.downloadsFolder = [](std::string* error) -> std::optional<std::filesystem::path> {
        *error = "no home folder";
        return std::nullopt;
    };
    // The page is opened again after the Downloads lookup is replaced, and a new blob is held on
    // it for the second failure.
    open("/exam/documents");
    ASSERT_TRUE(waitForPage("/exam/documents"));
    expectSaveFailure(lastComponent(makeBlob("application/pdf", "%PDF-1.4")) + ".pdf", "no home folder");
}
}
