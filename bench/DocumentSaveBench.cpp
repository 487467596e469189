// Saves one blob document of the exam service's documents page, either the
// way the exam page's documents are saved (the page host turns the blob
// navigation into the engine's download of the blob, named and announced) or
// with a bare engine download of the same blob address, and reports the time
// from the start to the complete file and the memory of this (the UI) process:
//   korvalis-bench-save --origin URL --size BYTES --side host|engine --folder DIR
// Prints one JSON object on the last line of stdout.

#include "BenchLoop.h"
#include "DesktopApplication.h"
#include "DownloadGuard.h"
#include "GLibOwnership.h"
#include "ProcessStats.h"
#include "WebEngine.h"
#include "WebViewHost.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtkmm/window.h>
#include <iostream>
#include <optional>

namespace {
using namespace std::chrono_literals;

// Answers every alert with its last button ("Kapat") and notes when the
// first one came: the host announces a document only once it is on disk.
class ClosingAlerts final : public AlertPresenter {
public:
    int runModal(const Alert& alert) override
    {
        if (!shownAt)
            shownAt = BenchLoop::monotonicSeconds();
        return static_cast<int>(alert.buttons.size()) - 1;
    }
    std::optional<double> shownAt;
};

// The engine's download of a blob address into the folder.
class EngineDownload {
public:
    EngineDownload(WebKitWebView* view, const std::string& address, std::filesystem::path destination)
        : destination_(std::move(destination))
        , download_(webkit_web_view_download_uri(view, address.c_str()))
    {
        // The page host refuses every download it did not start itself.
        DownloadGuard::allow(download_.get());
        // The download calls back into this object, which outlives it.
        g_signal_connect(download_.get(), "decide-destination", G_CALLBACK(decideDestination), this);
        g_signal_connect(download_.get(), "finished", G_CALLBACK(finished), this);
        g_signal_connect(download_.get(), "failed", G_CALLBACK(failed), this);
    }
    ~EngineDownload() { g_signal_handlers_disconnect_by_data(download_.get(), this); }
    EngineDownload(const EngineDownload&) = delete;
    EngineDownload& operator=(const EngineDownload&) = delete;

    std::optional<double> finishedAt;
    std::optional<std::string> error;

private:
    static gboolean decideDestination(WebKitDownload* download, gchar*, gpointer self)
    {
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, static_cast<EngineDownload*>(self)->destination_.c_str());
        return TRUE;
    }
    static void finished(WebKitDownload*, gpointer self)
    {
        auto* download = static_cast<EngineDownload*>(self);
        // A failure is reported as a finish too, right after it.
        if (!download->error && !download->finishedAt)
            download->finishedAt = BenchLoop::monotonicSeconds();
    }
    static void failed(WebKitDownload*, GError* error, gpointer self)
    {
        auto* download = static_cast<EngineDownload*>(self);
        download->error = error ? std::string(g_quark_to_string(error->domain)) + " " + std::to_string(error->code)
                + ": " + error->message
                                : std::string("failed");
    }

    std::filesystem::path destination_;
    GRefPtr<WebKitDownload> download_;
};

std::optional<std::string> evaluate(WebKitWebView* view, const std::string& script)
{
    struct Reply {
        bool done = false;
        std::optional<std::string> text;
    } reply;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* reply = static_cast<Reply*>(data);
            const GRefPtr<JSCValue> value = adoptGRef(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            if (value) {
                const GUniquePtr<gchar> text(jsc_value_to_string(value.get()));
                reply->text = text.get();
            }
            reply->done = true;
        },
        &reply);
    BenchLoop::waitUntil([&] { return reply.done; }, 120s);
    return reply.text;
}

int fail(const std::string& message)
{
    std::cerr << "korvalis-bench-save: " << message << '\n';
    return 1;
}
}

int main(int argc, char** argv)
{
    std::string origin;
    std::string side;
    std::filesystem::path folder;
    unsigned long long size = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--origin")
            origin = value;
        else if (name == "--side")
            side = value;
        else if (name == "--folder")
            folder = value;
        else if (name == "--size")
            size = std::stoull(value);
    }
    if (origin.empty() || (side != "host" && side != "engine") || folder.empty() || !size)
        return fail("usage: korvalis-bench-save --origin URL --size BYTES --side host|engine --folder DIR");
    std::filesystem::create_directories(folder);

    DesktopApplication application("com.marlowen.korvalis.bench");
    application.gtkApplication()->register_application();
    application.gtkApplication()->hold();

    WebEngine engine;
    Settings settings = Settings::defaults();
    settings.examServiceOrigin = origin;
    auto alerts = std::make_shared<ClosingAlerts>();
    DownloadDesktop desktop {
        alerts,
        [folder](std::string*) -> std::optional<std::filesystem::path> { return folder; },
        [](const std::filesystem::path&) {},
    };
    // Declared before the host so the host lets the view go first, while
    // the window still holds it.
    Gtk::Window window;
    auto model = std::make_shared<WebViewModel>(origin + "/exam/documents?size=" + std::to_string(size));
    WebViewHost host(model, engine, settings, desktop);
    window.set_child(host.widget());
    window.set_default_size(1200, 800);
    window.present();
    if (!BenchLoop::waitUntil([&] { return model->didFinishLoading() && !model->pageTitle().empty(); }, 60s))
        return fail("the documents page did not load");

    // The document is built in the page as its PDF button builds it; only
    // offering it is measured. A first fetch returns once the engine knows
    // the blob address, which it learns asynchronously.
    const auto blobAddress = evaluate(host.webView(), R"(
window.benchDocument = URL.createObjectURL(new Blob([makePdf(pdfSize)], { type: 'application/pdf' }));
fetch(window.benchDocument).then(response => response.body.cancel()).then(() => { window.benchReady = true; });
window.benchDocument)");
    if (!blobAddress || !blobAddress->starts_with("blob:"))
        return fail("the page made no blob address");
    if (!BenchLoop::waitUntil([&] { return evaluate(host.webView(), "window.benchReady === true") == "true"; }, 60s))
        return fail("the engine did not take the blob address");
    BenchLoop::runFor(300ms);
    const ProcessStats before = ProcessStats::now();

    const double start = BenchLoop::monotonicSeconds();
    std::optional<double> end;
    std::unique_ptr<EngineDownload> download;
    if (side == "host") {
        webkit_web_view_evaluate_javascript(host.webView(), "location.href = window.benchDocument", -1, nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
        BenchLoop::waitUntil([&] { return alerts->shownAt.has_value(); }, 300s);
        end = alerts->shownAt;
    } else {
        const std::string name = blobAddress->substr(blobAddress->rfind('/') + 1) + ".pdf";
        download = std::make_unique<EngineDownload>(host.webView(), *blobAddress, folder / name);
        BenchLoop::waitUntil([&] { return download->finishedAt || download->error; }, 300s);
        if (download->error)
            return fail("the engine's download failed: " + *download->error);
        end = download->finishedAt;
    }
    if (!end)
        return fail("the document was not saved in time");
    const ProcessStats after = ProcessStats::now();

    std::uintmax_t fileSize = 0;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            ++files;
            fileSize = entry.file_size();
        }
    }
    if (files != 1 || fileSize != size)
        return fail("expected one file of " + std::to_string(size) + " bytes, found " + std::to_string(files)
                    + " (last " + std::to_string(fileSize) + " bytes)");

    std::printf("{\"side\": \"%s\", \"seconds\": %.6f, \"size\": %llu, \"before\": %s, \"after\": %s}\n", side.c_str(),
                *end - start, size, before.json().c_str(), after.json().c_str());
    std::fflush(stdout);
    return 0;
}
