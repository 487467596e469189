#pragma once

#include "DownloadDesktop.h"
#include "GLibOwnership.h"
#include "HeldDecision.h"

#include <filesystem>
#include <optional>
#include <string>
#include <webkit/webkit.h>

// One document the exam page offers as a blob address: the engine downloads
// the blob from the exam page's view into the Downloads folder, under a name
// made from the address and the blob's media type, and the candidate is told
// with an alert. The page never moves: the navigation is answered with ignore
// once the download has ended, whatever the outcome.
//
// The page knows a new blob address at once, the engine's network side a
// moment later, so a download asked for right away can find no blob. A
// download that fails before the engine has the blob's media type is
// therefore followed by a fetch of the blob from the page: when the page
// cannot fetch it either (a revoked or made-up address), that is the failed
// fetch of the document; otherwise the download is asked for once more, and
// its failure counts as a failed fetch too. A download that fails once the
// file has a name and a place failed to save it.
class DocumentDownload {
public:
    // Our own script world: the page's scripts cannot see or replace the
    // fetch, and the page's document is untouched.
    static constexpr const char* kWorldName = "korvalis-documents";
    static const char* const kBlobCheck;

    // Returns at once; the rest runs as the engine and the page reply.
    static void start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                      DownloadDesktop desktop);

    ~DocumentDownload();
    DocumentDownload(const DocumentDownload&) = delete;
    DocumentDownload& operator=(const DocumentDownload&) = delete;

private:
    DocumentDownload(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                     DownloadDesktop desktop);

    void startDownload();
    static gboolean decideDestination(WebKitDownload* download, gchar* suggestedName, gpointer self);
    static void failed(WebKitDownload* download, GError* error, gpointer self);
    static void finished(WebKitDownload* download, gpointer self);
    void checkBlob();
    static void blobChecked(GObject* view, GAsyncResult* result, gpointer self);

    // Names the file and tells the engine where it goes; false when there is
    // nowhere to put it (reported here).
    bool chooseDestination(WebKitDownload* download);
    void reportSaveFailure(const std::string& reason);
    void announceSaved() const;
    // Answers the navigation and lets this object go.
    void end();

    GRefPtr<WebKitWebView> view_;
    std::string blobAddress_;
    HeldDecision decision_;
    DownloadDesktop desktop_;
    GRefPtr<WebKitDownload> download_;
    GUniquePtr<GError> downloadError_;
    bool blobCheckedByPage_ = false;
    std::string fileName_;
    // Set once the engine was told where the file goes.
    std::optional<std::filesystem::path> file_;
    // Set once a line about a failure was written.
    bool failureReported_ = false;
};
