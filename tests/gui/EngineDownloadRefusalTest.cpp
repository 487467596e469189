#include "WebHostFixture.h"

// The engine saves nothing on its own: what a page offers for saving other
// than as a blob document (a link with a download attribute, a response sent
// as an attachment) is cancelled before anything is written, while blob
// documents are still saved.
namespace {
using namespace std::chrono_literals;

// Every download the engine starts on the session, watched from its start,
// ahead of the page host's own handlers.
class DownloadWatch {
public:
    struct Seen {
        GRefPtr<WebKitDownload> download;
        std::string address;
        std::vector<std::string> destinationsCreated;
        guint64 bytesReceived = 0;
        std::optional<int> failureCode;
        bool finished = false;
    };

    explicit DownloadWatch(WebKitNetworkSession* session)
        : session_(session)
    {
        // The session and the downloads call back into this watch until the
        // destructor disconnects.
        g_signal_connect(session, "download-started", G_CALLBACK(started), this);
    }
    ~DownloadWatch()
    {
        g_signal_handlers_disconnect_by_data(session_.get(), this);
        for (auto& seen : seen_) {
            g_signal_handlers_disconnect_by_data(seen->download.get(), seen.get());
            // Should a download have got through after all, it leaves nothing behind.
            for (const auto& file : seen->destinationsCreated)
                std::filesystem::remove(file);
        }
    }
    DownloadWatch(const DownloadWatch&) = delete;
    DownloadWatch& operator=(const DownloadWatch&) = delete;

    const std::vector<std::unique_ptr<Seen>>& seen() const { return seen_; }

private:
    static void started(WebKitNetworkSession*, WebKitDownload* download, gpointer self)
    {
        auto seen = std::make_unique<Seen>();
        seen->download = GRefPtr<WebKitDownload>(download);
        seen->address = webkit_uri_request_get_uri(webkit_download_get_request(download));
        g_signal_connect(download, "created-destination", G_CALLBACK(createdDestination), seen.get());
        g_signal_connect(download, "received-data", G_CALLBACK(receivedData), seen.get());
        g_signal_connect(download, "failed", G_CALLBACK(failed), seen.get());
        g_signal_connect(download, "finished", G_CALLBACK(finished), seen.get());
        static_cast<DownloadWatch*>(self)->seen_.push_back(std::move(seen));
    }
    static void createdDestination(WebKitDownload*, gchar* destination, gpointer seen)
    {
        static_cast<Seen*>(seen)->destinationsCreated.emplace_back(destination);
    }
    static void receivedData(WebKitDownload*, guint64 length, gpointer seen)
    {
        static_cast<Seen*>(seen)->bytesReceived += length;
    }
    static void failed(WebKitDownload*, GError* error, gpointer seen)
    {
        static_cast<Seen*>(seen)->failureCode = error->code;
    }
    static void finished(WebKitDownload*, gpointer seen) { static_cast<Seen*>(seen)->finished = true; }

    GRefPtr<WebKitNetworkSession> session_;
    std::vector<std::unique_ptr<Seen>> seen_;
};

class EngineDownloadRefusalTest : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        // Before the host exists, so that the watch sees each download first.
        watch_ = std::make_unique<DownloadWatch>(engine_.networkSession());
        open("/exam/documents");
        ASSERT_TRUE(waitForPage("/exam/documents"));
    }
    void TearDown() override
    {
        WebHostFixture::TearDown();
        watch_.reset();
    }

    bool serviceWasAskedFor(const std::string& target)
    {
        return service_.process().errorOutput().find("GET " + target + " ") != std::string::npos;
    }

    // The user's own Downloads folder, where the engine saves by default.
    static std::filesystem::path userDownloads()
    {
        const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
        return folder ? folder : g_get_home_dir();
    }

    std::unique_ptr<DownloadWatch> watch_;
};

TEST_F(EngineDownloadRefusalTest, ALinkWithADownloadAttributeSavesNothing)
{
    StdoutRecorder output;
    evaluate("document.getElementById('download-link').click(); true");
    ASSERT_TRUE(runMainLoopUntil([&] { return !watch_->seen().empty() && watch_->seen().back()->finished; }));
    drainMainLoop();

    ASSERT_EQ(watch_->seen().size(), 1u);
    const auto& seen = *watch_->seen().front();
    EXPECT_EQ(seen.address, service_.origin() + "/exam/files/sinav-kurallari.txt");
    EXPECT_EQ(seen.failureCode, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    EXPECT_TRUE(seen.destinationsCreated.empty());
    EXPECT_EQ(webkit_download_get_destination(seen.download.get()), nullptr);
    EXPECT_EQ(seen.bytesReceived, 0u);
    EXPECT_FALSE(std::filesystem::exists(userDownloads() / "sinav-kurallari.txt"));
    EXPECT_TRUE(filesUnder(home_.path()).empty());
    EXPECT_TRUE(alerts_->shown.empty());
    EXPECT_FALSE(output.contains("Blob dosyası bulundu"));
    EXPECT_EQ(currentAddress(), service_.origin() + "/exam/documents");
}

TEST_F(EngineDownloadRefusalTest, AResponseSentAsAnAttachmentSavesNothing)
{
    // Plain text, which the engine shows in the page instead, and an
    // archive, which it cannot show and so does not load.
    for (const auto& [link, target, name, shownAt] :
         {std::tuple {"attachment-link", "/exam/attachment", "sinav-kurallari.txt", "/exam/attachment"},
          std::tuple {"attachment-zip-link", "/exam/attachment?type=zip", "belgeler.zip", "/exam/documents"}}) {
        SCOPED_TRACE(link);
        open("/exam/documents");
        ASSERT_TRUE(waitForPage("/exam/documents"));
        evaluate(std::string("document.getElementById('") + link + "').click(); true");
        ASSERT_TRUE(runMainLoopUntil([&] { return serviceWasAskedFor(target); }));
        ASSERT_TRUE(runMainLoopUntil([&] { return !webkit_web_view_is_loading(host_->webView()); }));
        runMainLoopFor(300ms);

        for (const auto& seen : watch_->seen()) {
            SCOPED_TRACE(seen->address);
            EXPECT_TRUE(seen->destinationsCreated.empty());
            EXPECT_EQ(seen->bytesReceived, 0u);
        }
        EXPECT_FALSE(std::filesystem::exists(userDownloads() / name));
        EXPECT_TRUE(filesUnder(home_.path()).empty());
        EXPECT_TRUE(alerts_->shown.empty());
        EXPECT_EQ(currentAddress(), service_.origin() + shownAt);
    }
}

TEST_F(EngineDownloadRefusalTest, BlobDocumentsAreStillSavedAlongside)
{
    // A refused download first, then a document: the refusal holds for the
    // engine's download only.
    evaluate("document.getElementById('download-link').click(); true");
    ASSERT_TRUE(runMainLoopUntil([&] { return !watch_->seen().empty() && watch_->seen().back()->finished; }));
    const auto blobAddress = evaluate("offerDocument('text/plain', 'Sınav kuralları')");
    ASSERT_TRUE(blobAddress);
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    const std::string fileName = blobAddress->substr(blobAddress->rfind('/') + 1) + ".txt";
    EXPECT_EQ(readFile(downloads_ / fileName), "Sınav kuralları");
    ASSERT_EQ(watch_->seen().size(), 2u);
    EXPECT_EQ(watch_->seen().back()->address, *blobAddress);
    EXPECT_EQ(watch_->seen().back()->destinationsCreated, std::vector<std::string> {(downloads_ / fileName).string()});
}
}
