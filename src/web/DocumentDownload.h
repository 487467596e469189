#pragma once

#include "DownloadDesktop.h"
#include "HeldDecision.h"

#include <glib.h>
#include <memory>
#include <string>
#include <webkit/webkit.h>

// One document the exam page offers as a blob address: fetched from the page,
// saved to the Downloads folder, announced with an alert. The page never
// moves: the navigation is always answered with ignore.
class DocumentDownload {
public:
    // Our own script world: the page's scripts cannot see or replace the
    // fetch, and the page's document is untouched.
    static constexpr const char* kWorldName = "korvalis-documents";
    static const char* const kBlobFetch;

    // Returns at once; the rest runs when the page replies.
    static void start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                      DownloadDesktop desktop);

    // The page's reply: checks it, saves the document and queues the alert.
    // Everything but the answer to the navigation.
    static void handleReply(const std::string& blobAddress, JSCValue* value, const GError* error,
                            const DownloadDesktop& desktop);

    ~DocumentDownload() = default;
    DocumentDownload(const DocumentDownload&) = delete;
    DocumentDownload& operator=(const DocumentDownload&) = delete;

private:
    DocumentDownload(std::string blobAddress, WebKitPolicyDecision* decision, DownloadDesktop desktop);

    static void fetchReplied(GObject* view, GAsyncResult* result, gpointer self);

    std::string blobAddress_;
    HeldDecision decision_;
    DownloadDesktop desktop_;
};
