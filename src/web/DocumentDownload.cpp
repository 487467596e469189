#include "DocumentDownload.h"

#include "Diagnostics.h"
#include "DownloadFileName.h"
#include "DownloadGuard.h"
#include "FileSystem.h"
#include "MainQueue.h"

#include <memory>

namespace {
struct GDateTimeDeleter {
    void operator()(GDateTime* time) const { g_date_time_unref(time); }
};
using GDateTimePtr = std::unique_ptr<GDateTime, GDateTimeDeleter>;

// The engine reports some failures (a blob address it does not know) with
// an empty message; the error's domain and code still say what happened.
std::string describe(const GError* error)
{
    if (!error)
        return "";
    if (error->message && *error->message)
        return error->message;
    return std::string(g_quark_to_string(error->domain)) + " " + std::to_string(error->code);
}
}

DocumentDownload::DocumentDownload(std::string blobAddress, WebKitPolicyDecision* decision, DownloadDesktop desktop,
                                   WebKitDownload* download)
    : blobAddress_(std::move(blobAddress))
    , decision_(decision)
    , desktop_(std::move(desktop))
    , download_(retainGObject(download))
{
    // The download calls back into this object until the destructor
    // disconnects; the object deletes itself when the download has ended.
    g_signal_connect(download, "decide-destination", G_CALLBACK(decideDestination), this);
    g_signal_connect(download, "failed", G_CALLBACK(failed), this);
    g_signal_connect(download, "finished", G_CALLBACK(finished), this);
}

DocumentDownload::~DocumentDownload()
{
    g_signal_handlers_disconnect_by_data(download_.get(), this);
}

void DocumentDownload::start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                             DownloadDesktop desktop)
{
    // From the exam page's own view: the blob lives in that page, and the
    // engine copies it straight into the file, never through this process.
    const GObjectPtr<WebKitDownload> download(webkit_web_view_download_uri(view, blobAddress.c_str()));
    DownloadGuard::allow(download.get());
    new DocumentDownload(std::move(blobAddress), decision, std::move(desktop), download.get());
}

gboolean DocumentDownload::decideDestination(WebKitDownload* download, gchar*, gpointer self)
{
    if (!static_cast<DocumentDownload*>(self)->chooseDestination(download))
        webkit_download_cancel(download);
    // Handled either way: the engine's own choice of a place never applies.
    return TRUE;
}

bool DocumentDownload::chooseDestination(WebKitDownload* download)
{
    // The media type of the blob as the engine serves it: bare, lower case.
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* mimeType = response ? webkit_uri_response_get_mime_type(response) : nullptr;
    const GDateTimePtr now(g_date_time_new_now_local());
    fileName_ = DownloadFileName::make(blobAddress_, mimeType ? mimeType : "", now.get());
    writeDiagnosticLine("Blob dosyası bulundu, indiriliyor.");

    std::string folderError;
    const auto folder = desktop_.downloadsFolder ? desktop_.downloadsFolder(&folderError) : std::nullopt;
    if (!folder) {
        reportSaveFailure(folderError);
        return false;
    }
    const auto file = *folder / fileName_;
    // The engine gives no reason when it cannot create the file; opening it
    // first finds the reason (and the file ends up there either way).
    const auto writable = FileSystem::openForWriting(file);
    if (!writable.ok) {
        reportSaveFailure(writable.error);
        return false;
    }
    file_ = file;
    // A document saved again replaces the earlier file without asking.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, file_->c_str());
    return true;
}

void DocumentDownload::failed(WebKitDownload*, GError* error, gpointer self)
{
    static_cast<DocumentDownload*>(self)->reportFailure(error);
}

void DocumentDownload::reportFailure(const GError* error)
{
    if (failureReported_)
        return;
    if (file_) {
        reportSaveFailure(describe(error));
        return;
    }
    failureReported_ = true;
    writeDiagnosticLine("Veri çözümlenemedi: " + describe(error));
}

void DocumentDownload::reportSaveFailure(const std::string& reason)
{
    failureReported_ = true;
    writeDiagnosticLine("Dosya kaydedilirken bir hata oluştu: " + reason);
}

void DocumentDownload::finished(WebKitDownload*, gpointer self)
{
    // The engine reports a failure as a finish too, right after it.
    const std::unique_ptr<DocumentDownload> download(static_cast<DocumentDownload*>(self));
    if (!download->failureReported_ && download->file_)
        download->announceSaved();
    download->decision_.ignore();
}

void DocumentDownload::announceSaved() const
{
    writeDiagnosticLine(fileName_ + " başarıyla indirildi.");
    // Shown after the decision is answered, from the main queue.
    MainQueue::post([alerts = desktop_.alerts, showInFileViewer = desktop_.showInFileViewer, fileName = fileName_,
                     file = *file_] {
        Alert alert;
        alert.messageText = fileName + " başarıyla indirildi.";
        alert.informativeText = "Dosyanın olduğu klasörü açmak ister misiniz?";
        alert.style = Alert::Style::Informational;
        alert.buttons = {"Aç", "Kapat"};
        if (alerts && alerts->runModal(alert) == 0 && showInFileViewer)
            showInFileViewer(file);
    });
}
