#include "WebHostFixture.h"

namespace {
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
        const auto alertsBefore = alerts_->shown.size();
        const auto blobAddress = evaluate(offer);
        ASSERT_TRUE(blobAddress && blobAddress->starts_with("blob:" + service_.origin() + "/"));
        const std::string fileName = blobAddress->substr(blobAddress->rfind('/') + 1) + "." + extension;

        ASSERT_TRUE(runMainLoopUntil([&] { return alerts_->shown.size() > alertsBefore; }));
        EXPECT_TRUE(readFile(downloads_ / fileName).starts_with(content));
        const Alert& alert = alerts_->shown.back();
        EXPECT_EQ(alert.messageText, fileName + " başarıyla indirildi.");
        EXPECT_EQ(alert.informativeText, "Dosyanın olduğu klasörü açmak ister misiniz?");
        EXPECT_EQ(alert.buttons, (std::vector<std::string> {"Aç", "Kapat"}));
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
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Veri çözümlenemedi: "); }));
        expectPageUnchanged();
    }
    drainMainLoop();
    EXPECT_TRUE(filesUnder(home_.path()).empty());
    EXPECT_TRUE(alerts_->shown.empty());
}

TEST_F(WebDocumentDownloadTest, TheNextOrdinaryPageIsAllowedAgain)
{
    evaluate("offerDocument('text/plain', 'Sınav kuralları')");
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    EXPECT_FALSE(page_.lastNavigationAllowed);
    evaluate("location.href = '/started/intro'; true");
    ASSERT_TRUE(waitForPage("/started/intro"));
    EXPECT_TRUE(page_.lastNavigationAllowed);
}
}
