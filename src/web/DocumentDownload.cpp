#include "DocumentDownload.h"

#include "DataAddress.h"
#include "Diagnostics.h"
#include "DownloadFileName.h"
#include "FileSystem.h"
#include "GLibOwnership.h"
#include "MainQueue.h"

#include <optional>
#include <string_view>

const char* const DocumentDownload::kBlobFetch = R"(
async function fetchData(url) {
    const response = await fetch(url);
    return await response.blob();
}
function blobToDataURLAsync(blob) {
    return new Promise(function (resolve, reject) {
        const reader = new FileReader();
        reader.onload = function () { resolve(reader.result); };
        reader.onerror = function (event) { reject(event); };
        reader.readAsDataURL(blob);
    });
}
const blob = await fetchData(blobUrl);
const mimeType = blob.type;
const dataURL = await blobToDataURLAsync(blob);
return { dataURL: dataURL, mimeType: mimeType };
)";

namespace {
// The property's text as the engine hands it over; null unless it is a string.
GUniquePtr<gchar> textProperty(JSCValue* object, const char* name)
{
    if (!jsc_value_object_has_property(object, name))
        return nullptr;
    const GRefPtr<JSCValue> property = adoptGRef(jsc_value_object_get_property(object, name));
    if (!property || !jsc_value_is_string(property.get()))
        return nullptr;
    return GUniquePtr<gchar>(jsc_value_to_string(property.get()));
}

std::optional<std::string> stringProperty(JSCValue* object, const char* name)
{
    const GUniquePtr<gchar> text = textProperty(object, name);
    if (!text)
        return std::nullopt;
    return std::string(text.get());
}

// A reply is a plain object with at least one entry, as the script builds it.
bool isDictionary(JSCValue* value)
{
    if (!value || !jsc_value_is_object(value) || jsc_value_is_array(value) || jsc_value_is_function(value))
        return false;
    const GUniquePtr<gchar*> names(jsc_value_object_enumerate_properties(value));
    return names && names.get()[0];
}

void save(const std::string& fileName, GBytes* bytes, const DownloadDesktop& desktop)
{
    std::string folderError;
    const auto folder = desktop.downloadsFolder ? desktop.downloadsFolder(&folderError) : std::nullopt;
    if (!folder) {
        writeDiagnosticLine("Dosya kaydedilirken bir hata oluştu: " + folderError);
        return;
    }
    const std::filesystem::path file = *folder / fileName;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // Written from where it was decoded: a large document is not copied again.
    const auto written = FileSystem::writeWholeFile(file, std::string_view(data ? data : "", size));
    if (!written.ok) {
        writeDiagnosticLine("Dosya kaydedilirken bir hata oluştu: " + written.error);
        return;
    }
    writeDiagnosticLine(fileName + " başarıyla indirildi.");

    // Shown after the decision is answered, from the main queue.
    MainQueue::post([alerts = desktop.alerts, showInFileViewer = desktop.showInFileViewer, fileName, file] {
        Alert alert;
        alert.messageText = fileName + " başarıyla indirildi.";
        alert.informativeText = "Dosyanın olduğu klasörü açmak ister misiniz?";
        alert.style = Alert::Style::Informational;
        alert.buttons = {"Aç", "Kapat"};
        if (alerts && alerts->runModal(alert) == 0 && showInFileViewer)
            showInFileViewer(file);
    });
}
}

DocumentDownload::DocumentDownload(std::string blobAddress, WebKitPolicyDecision* decision, DownloadDesktop desktop)
    : blobAddress_(std::move(blobAddress))
    , decision_(decision)
    , desktop_(std::move(desktop))
{
}

void DocumentDownload::start(WebKitWebView* view, std::string blobAddress, WebKitPolicyDecision* decision,
                             DownloadDesktop desktop)
{
    auto* download = new DocumentDownload(std::move(blobAddress), decision, std::move(desktop));
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "blobUrl", "s", download->blobAddress_.c_str());
    // The reply handler owns the download from here on; the call keeps the
    // view alive until it replies.
    webkit_web_view_call_async_javascript_function(view, kBlobFetch, -1, g_variant_dict_end(&arguments), kWorldName,
                                                   nullptr, nullptr, fetchReplied, download);
}

void DocumentDownload::fetchReplied(GObject* view, GAsyncResult* result, gpointer self)
{
    const std::unique_ptr<DocumentDownload> download(static_cast<DocumentDownload*>(self));
    GUniqueOutPtr<GError> error;
    const GRefPtr<JSCValue> value = adoptGRef(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, error.outPtr()));
    handleReply(download->blobAddress_, value.get(), error.get(), download->desktop_);
    download->decision_.ignore();
}

void DocumentDownload::handleReply(const std::string& blobAddress, JSCValue* value, const GError* error,
                                   const DownloadDesktop& desktop)
{
    if (!value) {
        writeDiagnosticLine(std::string("Veri çözümlenemedi: ") + (error ? error->message : ""));
        return;
    }
    const auto mimeType = isDictionary(value) ? stringProperty(value, "mimeType") : std::nullopt;
    // Kept as the engine's own text: a document's data address can be tens of
    // megabytes.
    DataAddress dataURL(mimeType ? textProperty(value, "dataURL") : nullptr);
    if (!dataURL.isValidURI()) {
        writeDiagnosticLine("Veri çözülemedi.");
        return;
    }

    const GUniquePtr<GDateTime> now(g_date_time_new_now_local());
    const std::string fileName = DownloadFileName::make(blobAddress, *mimeType, now.get());
    writeDiagnosticLine("Blob dosyası bulundu, indiriliyor.");
    // A data address that does not decode is dropped without a word.
    const GUniquePtr<GBytes> bytes = dataURL.takeBytes();
    if (bytes)
        save(fileName, bytes.get(), desktop);
}
