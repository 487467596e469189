#include "Coordinator.h"

#include "Diagnostics.h"
#include "DocumentDownload.h"
#include "GLibOwnership.h"

#include <string>

namespace {
constexpr const char* kTitleWorld = "korvalis-page-state";
}

Coordinator::Coordinator(std::shared_ptr<WebViewModel> viewModel, PageState& state, DownloadDesktop desktop,
                         NavigationRule navigationRule)
    : viewModel_(std::move(viewModel))
    , state_(state)
    , desktop_(std::move(desktop))
    , navigationRule_(std::move(navigationRule))
{
}

Coordinator::~Coordinator()
{
    // Its reply then touches nothing of this object.
    if (pendingFinish_)
        g_cancellable_cancel(pendingFinish_->reading.get());
    if (view_)
        g_signal_handlers_disconnect_by_data(view_, this);
}

void Coordinator::attach(WebKitWebView* view)
{
    if (view_)
        return;
    view_ = view;
    // The view calls back into this object until the destructor disconnects.
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
    g_signal_connect(view, "notify::title", G_CALLBACK(titleChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this);
    g_signal_connect(view, "authenticate", G_CALLBACK(authenticate), this);
    g_signal_connect(view, "create", G_CALLBACK(create), this);
    g_signal_connect(view, "script-dialog", G_CALLBACK(scriptDialog), this);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(runFileChooser), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(contextMenu), this);
    g_signal_connect(view, "print", G_CALLBACK(print), this);
    downloadGuard_ = std::make_unique<DownloadGuard>(webkit_web_view_get_network_session(view));
}

gboolean Coordinator::decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Left alone, the engine would save what it cannot show straight to
        // disk, past the download rules; what it cannot show is not shown.
        if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    static_cast<Coordinator*>(self)->decideNavigation(view, decision);
    return TRUE;
}

void Coordinator::decideNavigation(WebKitWebView* view, WebKitPolicyDecision* decision)
{
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!address || !*address) {
        // Nothing that could be shown or saved: the page stays.
        webkit_policy_decision_ignore(decision);
        return;
    }
    // As written in the address: "BLOB:" is not a blob address.
    const GUniquePtr<gchar> scheme(g_uri_parse_scheme(address));
    writeDiagnosticLine(std::string("Gelen data tipi ") + (scheme ? scheme.get() : "unknown"));
    if (!scheme) {
        webkit_policy_decision_ignore(decision);
        return;
    }
    // Sub-frames and new-window requests come through here as well. The page
    // stays where it is, as if nothing had been asked.
    if (auto refused = navigationRule_.refusal(address)) {
        writeDiagnosticLine("Sayfa engellendi: " + *refused);
        webkit_policy_decision_ignore(decision);
        return;
    }
    if (std::string_view(scheme.get()) != "blob") {
        state_.lastNavigationAllowed = true;
        webkit_policy_decision_use(decision);
        return;
    }
    state_.lastNavigationAllowed = false;
    DocumentDownload::start(view, address, decision, desktop_);
}

void Coordinator::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
{
    auto* coordinator = static_cast<Coordinator*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        coordinator->currentLoadFailed_ = false;
        // The page that finished before is done with: it keeps the title
        // the engine knew.
        if (auto& pending = coordinator->pendingFinish_) {
            g_cancellable_cancel(pending->reading.get());
            coordinator->completeFinish(pending->title);
        }
        return;
    }
    if (event != WEBKIT_LOAD_FINISHED || coordinator->currentLoadFailed_)
        return;
    const char* address = webkit_web_view_get_uri(view);
    const char* title = webkit_web_view_get_title(view);
    coordinator->pendingFinish_ = PendingFinish {address ? address : "", title ? title : "", adoptGRef(g_cancellable_new())};
    // In a world of our own: the page cannot change what document.title
    // answers there.
    webkit_web_view_evaluate_javascript(view, "document.title", -1, kTitleWorld, nullptr,
                                        coordinator->pendingFinish_->reading.get(), titleRead, coordinator);
}

void Coordinator::titleChanged(WebKitWebView* view, GParamSpec*, gpointer self)
{
    auto* coordinator = static_cast<Coordinator*>(self);
    const char* title = webkit_web_view_get_title(view);
    if (!coordinator->pendingFinish_ || !title || !*title)
        return;
    g_cancellable_cancel(coordinator->pendingFinish_->reading.get());
    coordinator->completeFinish(title);
}

void Coordinator::titleRead(GObject* view, GAsyncResult* result, gpointer self)
{
    GUniqueOutPtr<GError> error;
    const GRefPtr<JSCValue> value = adoptGRef(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.outPtr()));
    // Cancelled: the coordinator is gone, or the finish was completed.
    if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return;
    auto* coordinator = static_cast<Coordinator*>(self);
    if (!coordinator->pendingFinish_)
        return;
    if (value && jsc_value_is_string(value.get())) {
        const GUniquePtr<gchar> title(jsc_value_to_string(value.get()));
        coordinator->completeFinish(title.get());
    } else {
        coordinator->completeFinish(coordinator->pendingFinish_->title);
    }
}

void Coordinator::completeFinish(const std::string& title)
{
    const std::string address = std::move(pendingFinish_->address);
    pendingFinish_.reset();
    finishNavigation(address, title);
}

void Coordinator::finishNavigation(const std::string& address, const std::string& title)
{
    // Each assignment may run the host's observers; the model stays alive
    // through them because this coordinator shares it.
    viewModel_->setPageTitle(title);
    viewModel_->setLink(address);
    viewModel_->setDidFinishLoading(true);
}

gboolean Coordinator::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self)
{
    static_cast<Coordinator*>(self)->currentLoadFailed_ = true;
    // Handled: the engine shows no error page of its own, the page stays.
    return TRUE;
}

gboolean Coordinator::authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer)
{
    // A server certificate check keeps the engine's own rules; password and
    // client-certificate requests are never answered.
    if (webkit_authentication_request_get_scheme(request) == WEBKIT_AUTHENTICATION_SCHEME_SERVER_TRUST_EVALUATION_REQUESTED)
        return FALSE;
    webkit_authentication_request_cancel(request);
    return TRUE;
}

GtkWidget* Coordinator::create(WebKitWebView*, WebKitNavigationAction*, gpointer)
{
    return nullptr;
}

gboolean Coordinator::scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer)
{
    // Nothing is shown. Alerts are dismissed, confirm answers false and prompt
    // null; a page asking before it is left lets the candidate leave.
    if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    return TRUE;
}

gboolean Coordinator::contextMenu(WebKitWebView*, WebKitContextMenu*, WebKitHitTestResult*, gpointer)
{
    // The engine's menu opens in no frame: the page's script keeps only the
    // main frame's closed, and the menu would offer "Inspect Element".
    return TRUE;
}

gboolean Coordinator::print(WebKitWebView*, WebKitPrintOperation*, gpointer)
{
    // Handled by showing nothing and printing nothing.
    return TRUE;
}

gboolean Coordinator::runFileChooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer)
{
    webkit_file_chooser_request_cancel(request);
    return TRUE;
}
