#include "WebViewHost.h"

#include "Diagnostics.h"
#include "IdentityStep.h"
#include "PageScripts.h"

#include <glibmm/main.h>
#include <string>

namespace {
}

WebViewHost::WebViewHost(std::shared_ptr<WebViewModel> viewModel, const WebEngine& engine, Settings settings,
                         DownloadDesktop desktop, PageState& state)
    : viewModel_(std::move(viewModel))
    , settings_(std::move(settings))
    , state_(state)
    // Our own reference; the container the widget is placed in takes another.
    , webView_(adoptGRef(WEBKIT_WEB_VIEW(g_object_ref_sink(
          g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", engine.networkSession(), nullptr)))))
    , coordinator_(viewModel_, state_, std::move(desktop),
                   NavigationRule(AllowedHosts(settings_.allowedHosts, settings_.examServiceOrigin)))
{
    configure();
    modelChanged_ = viewModel_->signalChanged().connect([this] { setNeedsUpdate(); });
}

WebViewHost::~WebViewHost() = default;

Gtk::Widget& WebViewHost::widget()
{
    // The wrapper belongs to the view and goes with it.
    return *Glib::wrap(GTK_WIDGET(webView_.get()));
}

void WebViewHost::configure()
{
    WebKitWebView* view = webView_.get();
    coordinator_.attach(view);

    // The only load the host ever starts. The settings below still reach the
    // first request: the engine asks for its navigation decision first.
    const std::string& link = viewModel_->link();
    if (g_uri_is_valid(link.c_str(), G_URI_FLAGS_ENCODED, nullptr)) {
        webkit_web_view_load_uri(view, link.c_str());
    } else {
        // The address carries the machine's serial number; it stays out of the log.
        writeDiagnosticLine("Sayfa adresi çözümlenemedi, sayfa yüklenmedi.");
    }

    WebKitSettings* engineSettings = webkit_web_view_get_settings(view);
    webkit_settings_set_user_agent(engineSettings, settings_.examUserAgent.c_str());
    webkit_settings_set_enable_javascript_markup(engineSettings, TRUE);
    // (Link previews need no switch: WebKitGTK has no such gesture.)
    webkit_settings_set_enable_javascript(engineSettings, TRUE);

    const GUniquePtr<WebKitUserScript> contextMenuBlocker(webkit_user_script_new(
        PageScripts::kContextMenuBlocker, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), contextMenuBlocker.get());

    webkit_settings_set_enable_developer_extras(engineSettings, TRUE);
    // Nothing of the engine suggests or corrects what the candidate types.
    webkit_web_context_set_spell_checking_enabled(webkit_web_view_get_context(view), FALSE);
    // Pages get no element full screen, as in engines where it is off unless
    // asked for: a video player's full-screen button would otherwise take
    // over the whole exam window.
    webkit_settings_set_enable_fullscreen(engineSettings, FALSE);

    gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
}

void WebViewHost::setNeedsUpdate()
{
    if (pendingUpdate_.connected())
        return;
    pendingUpdate_ = Glib::signal_idle().connect([this] {
        update();
        return false;
    });
}

void WebViewHost::update()
{
    const char* current = webkit_web_view_get_uri(webView_.get());
    if (!current || !*current)
        return;
    // A copy: the steps below may run main-loop work that moves the view on.
    const std::string address = current;
    IdentityStep::run(address, settings_, state_);
    PageScripts::run(address, webView_.get(), state_);

    // One repeating guard timer per host, started by the first update that
    // has an address; every update also ticks once at once, so the guard
    // runs at least as often as a timer per update would make it.
    if (!guardTimer_)
        guardTimer_ = std::make_unique<RepeatingTimer>(kGuardInterval, [this] { runGuardTick(); });
    guardTimer_->fire();
}

void WebViewHost::runGuardTick()
{
    if (guardTickHook_)
        guardTickHook_();
}
