#pragma once

#include "DownloadDesktop.h"
#include "DownloadGuard.h"
#include "GLibOwnership.h"
#include "NavigationRule.h"
#include "PageState.h"
#include "WebViewModel.h"

#include <memory>
#include <optional>
#include <string>
#include <webkit/webkit.h>

// Decides every navigation of the exam page: what the navigation rule refuses
// leaves the page where it is, blob addresses become document downloads,
// everything else goes through. Finished pages are copied into the model;
// failures are ignored; the page opens no windows, panels, file choosers,
// menus or print dialogs and answers no password requests.
class Coordinator {
public:
    Coordinator(std::shared_ptr<WebViewModel> viewModel, PageState& state, DownloadDesktop desktop,
                NavigationRule navigationRule);
    ~Coordinator();
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    // Takes over the view's navigation signals, once, and keeps the engine
    // from saving anything on its own on the view's network session.
    void attach(WebKitWebView* view);

private:
    static gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean loadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* address, GError* error,
                               gpointer self);
    static gboolean authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer self);
    static GtkWidget* create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
    static gboolean scriptDialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer self);
    static gboolean runFileChooser(WebKitWebView* view, WebKitFileChooserRequest* request, gpointer self);
    static gboolean contextMenu(WebKitWebView* view, WebKitContextMenu* menu, WebKitHitTestResult* hit, gpointer self);
    static gboolean print(WebKitWebView* view, WebKitPrintOperation* operation, gpointer self);

    void decideNavigation(WebKitWebView* view, WebKitPolicyDecision* decision);
    void finishNavigation(const std::string& address, const std::string& title);

    std::shared_ptr<WebViewModel> viewModel_;
    PageState& state_;
    DownloadDesktop desktop_;
    NavigationRule navigationRule_;
    // Not owned: the host owns both the view and this coordinator, and the
    // view's signals are disconnected from it when it goes.
    WebKitWebView* view_ = nullptr;
    std::unique_ptr<DownloadGuard> downloadGuard_;
    // WebKit reports a failed load as finished too, right after the failure.
    bool currentLoadFailed_ = false;
    // WebKitGTK can report the title of a finished page after its finish:
    // the finish reaches the model with the first title the engine reports
    // after it, or else the title read from the document itself. A title
    // set later is not taken.
    static void titleChanged(WebKitWebView* view, GParamSpec* property, gpointer self);
    static void titleRead(GObject* view, GAsyncResult* result, gpointer self);
    void completeFinish(const std::string& title);

    struct PendingFinish {
        std::string address;
        std::string title; // the engine's, should the page not answer
        GRefPtr<GCancellable> reading;
    };
    std::optional<PendingFinish> pendingFinish_;
};
