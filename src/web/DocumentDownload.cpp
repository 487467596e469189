#include "DocumentDownload.h"

#include "Diagnostics.h"
#include "DownloadFileName.h"
#include "DownloadGuard.h"
#include "FileSystem.h"
#include "MainQueue.h"

#include <memory>

// Answered only once the engine's network side knows the address. The body
// is not read: the engine's download copies the document.
const char* const DocumentDownload::kBlobCheck = R"(
const response = await fetch(blobUrl);
if (response.body)
    await response.body.cancel();
return true;
)";

namespace {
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

DocumentDownload::DocumentDownload(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                                   DownloadDesktop desktop)
    : view_(view)
    , blobAddress_(std::move(blobAddress))
    , decision_(decision)
    , desktop_(std::move(desktop))
{
}

DocumentDownload::~DocumentDownload()
{
    if (download_)
        g_signal_handlers_disconnect_by_data(download_.get(), this);
}

void DocumentDownload::start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                             DownloadDesktop desktop)
{
    // Owned by the engine's callbacks from here on: each download or script
    // call that it waits for holds it, and end() lets it go.
    (new DocumentDownload(view, std::move(blobAddress), decision, std::move(desktop)))->startDownload();
}

void DocumentDownload::startDownload()
{
    if (download_)
        g_signal_handlers_disconnect_by_data(download_.get(), this);
    downloadError_.reset();
    // From the exam page's own view: the blob lives in that page, and the
    // engine copies it straight into the file, never through this process.
    download_ = adoptGRef(webkit_web_view_download_uri(view_.get(), blobAddress_.c_str()));
    DownloadGuard::allow(download_.get());
    // The download calls back into this object until it is disconnected.
    g_signal_connect(download_.get(), "decide-destination", G_CALLBACK(decideDestination), this);
    g_signal_connect(download_.get(), "failed", G_CALLBACK(failed), this);
    g_signal_connect(download_.get(), "finished", G_CALLBACK(finished), this);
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
    const GUniquePtr<GDateTime> now(g_date_time_new_now_local());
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
    static_cast<DocumentDownload*>(self)->downloadError_.reset(error ? g_error_copy(error) : nullptr);
}

void DocumentDownload::finished(WebKitDownload*, gpointer self)
{
    // The engine reports a failure as a finish too, right after it.
    auto* download = static_cast<DocumentDownload*>(self);
    if (download->failureReported_) {
        download->end();
    } else if (!download->downloadError_ && download->file_) {
        download->announceSaved();
        download->end();
    } else if (download->file_) {
        download->reportSaveFailure(describe(download->downloadError_.get()));
        download->end();
    } else if (!download->blobCheckedByPage_) {
        download->checkBlob();
    } else {
        writeDiagnosticLine("Veri çözümlenemedi: " + describe(download->downloadError_.get()));
        download->end();
    }
}

void DocumentDownload::checkBlob()
{
    blobCheckedByPage_ = true;
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "blobUrl", "s", blobAddress_.c_str());
    webkit_web_view_call_async_javascript_function(view_.get(), kBlobCheck, -1, g_variant_dict_end(&arguments),
                                                   kWorldName, nullptr, nullptr, blobChecked, this);
}

void DocumentDownload::blobChecked(GObject* view, GAsyncResult* result, gpointer self)
{
    auto* download = static_cast<DocumentDownload*>(self);
    GUniqueOutPtr<GError> error;
    const GRefPtr<JSCValue> value = adoptGRef(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, error.outPtr()));
    if (!value) {
        writeDiagnosticLine(std::string("Veri çözümlenemedi: ") + error.message());
        download->end();
        return;
    }
    // The page has the blob and the engine now knows it: once more.
    download->startDownload();
}

void DocumentDownload::reportSaveFailure(const std::string& reason)
{
    failureReported_ = true;
    writeDiagnosticLine("Dosya kaydedilirken bir hata oluştu: " + reason);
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

void DocumentDownload::end()
{
    decision_.ignore();
    delete this;
}
