#pragma once

#include "DownloadDesktop.h"
#include "GObjectPtr.h"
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
// A blob the page cannot fetch (a revoked or made-up address), or a download
// that fails before the engine has the blob's media type, could not be read
// from the page: the line of a failed fetch. A download that fails once the
// file has a name and a place failed to save it: the line of a failed write.
class DocumentDownload {
public:
    // Our own script world: the page's scripts cannot see or replace the
    // fetch, and the page's document is untouched.
    static constexpr const char* kWorldName = "korvalis-documents";
    static const char* const kBlobCheck;

    // Returns at once; the rest runs as the page and the engine reply.
    static void start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                      DownloadDesktop desktop);

    ~DocumentDownload();
    DocumentDownload(const DocumentDownload&) = delete;
    DocumentDownload& operator=(const DocumentDownload&) = delete;

private:
    DocumentDownload(std::string blobAddress, WebKitPolicyDecision* decision, DownloadDesktop desktop);

    static void blobChecked(GObject* view, GAsyncResult* result, gpointer self);
    void startDownload(WebKitWebView* view);

    static gboolean decideDestination(WebKitDownload* download, gchar* suggestedName, gpointer self);
    static void failed(WebKitDownload* download, GError* error, gpointer self);
    static void finished(WebKitDownload* download, gpointer self);

    // Names the file and tells the engine where it goes; false when there is
    // nowhere to put it (reported here).
    bool chooseDestination(WebKitDownload* download);
    void reportFailure(const GError* error);
    void reportSaveFailure(const std::string& reason);
    void announceSaved() const;

    std::string blobAddress_;
    HeldDecision decision_;
    DownloadDesktop desktop_;
    GObjectPtr<WebKitDownload> download_;
    std::string fileName_;
    // Set once the engine was told where the file goes.
    std::optional<std::filesystem::path> file_;
    // Set once a line about a failure was written.
    bool failureReported_ = false;
};
