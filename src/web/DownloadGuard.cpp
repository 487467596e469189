#include "DownloadGuard.h"

namespace {
// Set on a download by the application that started it; the engine's own
// downloads never carry it.
constexpr const char* kAllowed = "korvalis-download-allowed";
// Set on a download once it was cancelled, so that several guards on one
// session cancel it once.
constexpr const char* kRefused = "korvalis-download-refused";

gboolean keepWithoutDestination(WebKitDownload*, gchar*, gpointer)
{
    // Handled: the engine's default would pick the Downloads folder.
    return TRUE;
}
}

DownloadGuard::DownloadGuard(WebKitNetworkSession* session)
    : session_(session)
{
    // The session calls back into this guard until the destructor disconnects.
    g_signal_connect(session_.get(), "download-started", G_CALLBACK(downloadStarted), this);
}

DownloadGuard::~DownloadGuard()
{
    g_signal_handlers_disconnect_by_data(session_.get(), this);
}

void DownloadGuard::allow(WebKitDownload* download)
{
    g_object_set_data(G_OBJECT(download), kAllowed, GINT_TO_POINTER(1));
}

void DownloadGuard::downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer)
{
    if (g_object_get_data(G_OBJECT(download), kAllowed) || g_object_get_data(G_OBJECT(download), kRefused))
        return;
    g_object_set_data(G_OBJECT(download), kRefused, GINT_TO_POINTER(1));
    // Should the engine still ask where the file goes, it gets no answer.
    g_signal_connect(download, "decide-destination", G_CALLBACK(keepWithoutDestination), nullptr);
    webkit_download_cancel(download);
}
