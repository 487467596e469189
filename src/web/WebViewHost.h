#pragma once

#include "Coordinator.h"
#include "DownloadDesktop.h"
#include "GLibOwnership.h"
#include "PageState.h"
#include "RepeatingTimer.h"
#include "ScopedConnection.h"
#include "Settings.h"
#include "WebEngine.h"
#include "WebViewModel.h"

#include <functional>
#include <gtkmm/widget.h>
#include <memory>
#include <webkit/webkit.h>

// The exam page's area: one locked-down engine view on the run's network
// session, loading the model's first address. Every update runs the identity
// step, the page scripts and a guard tick. Updates come from the model on
// their own and from the exam screen through setNeedsUpdate().
class WebViewHost {
public:
    static constexpr double kGuardInterval = 10.0;

    WebViewHost(std::shared_ptr<WebViewModel> viewModel, const WebEngine& engine, Settings settings,
                DownloadDesktop desktop, PageState& state);
    ~WebViewHost();
    WebViewHost(const WebViewHost&) = delete;
    WebViewHost& operator=(const WebViewHost&) = delete;

    // The engine view, to be placed where the page is shown; it takes all
    // the room it is given.
    Gtk::Widget& widget();
    WebKitWebView* webView() const { return webView_.get(); }
    const std::shared_ptr<WebViewModel>& viewModel() const { return viewModel_; }

    // Runs the update step now.
    void update();
    // Runs it once from the main loop, however often it is asked for before
    // then, as a redraw would.
    void setNeedsUpdate();

    // What a guard tick does; until it is set, ticks do nothing.
    void setGuardTickHook(std::function<void()> hook) { guardTickHook_ = std::move(hook); }

private:
    void configure();
    void runGuardTick();

    std::shared_ptr<WebViewModel> viewModel_;
    Settings settings_;
    PageState& state_;
    // Declared before the coordinator, which disconnects from the view when it
    // goes: the view must outlive it.
    GRefPtr<WebKitWebView> webView_;
    Coordinator coordinator_;
    std::unique_ptr<RepeatingTimer> guardTimer_;
    std::function<void()> guardTickHook_;
    ScopedConnection modelChanged_;
    ScopedConnection pendingUpdate_;
};
