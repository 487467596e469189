#pragma once

#include "GLibOwnership.h"

#include <webkit/webkit.h>

// The engine saves nothing on its own. Left alone it would save a link with a
// download attribute, a file a frame's menu offers, or a response it cannot
// show, straight to the Downloads folder. Every download it starts on the
// session is cancelled as it starts, before it has a destination and so
// before a byte is written, unless the application started it itself and
// vouched for it.
class DownloadGuard {
public:
    explicit DownloadGuard(WebKitNetworkSession* session);
    ~DownloadGuard();
    DownloadGuard(const DownloadGuard&) = delete;
    DownloadGuard& operator=(const DownloadGuard&) = delete;

    // Lets one download that the application started go through. The engine
    // announces a download only after the call that started it has returned,
    // so vouching right after that call is in time.
    static void allow(WebKitDownload* download);

private:
    static void downloadStarted(WebKitNetworkSession* session, WebKitDownload* download, gpointer self);

    GRefPtr<WebKitNetworkSession> session_;
};
