/*
 * Declares the exam screen as a Gtk::Overlay whose page host, exit button, version label, loading
 * overlay and moving text layer are all owned as members. Its State holds a text position, a
 * second count and a full-screen flag, each changed through a private setter next to stateChanged
 * and one sync method per part. Two repeating timers are held, one for the loading counter.
 */
#pragma once

#include "ExamGuards.h"
#include "ExamLockdown.h"
#include "ExamServices.h"
#include "ExitButton.h"
#include "LoadingOverlay.h"
#include "MovingTextLayer.h"
#include "PositionRule.h"
#include "RepeatingTimer.h"
#include "WebViewHost.h"
#include "WebViewModel.h"

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <memory>
#include <vector>

// The exam screen: the page, and over it the chrome (exit button, version
// label), the loading overlay and the moving identification text.
class WebView : public Gtk::Overlay {
public:
    // Read-only to callers through state(); only the private setters change it.
    struct State {
        PositionRule::Point position;
        long long second = 0;
        bool isFullScreen = false;
    };

    WebView(ExamServices& services, const std::string& link);
    ~WebView() override;

    const State& state() const { return state_; }
    WebViewModel& model() { return *model_; }
    WebViewHost& host() { return host_; }
    ExamGuards& guards() { return guards_; }
    // The page state lives in the session held by the services, not in the view.
    PageState& page() { return services_.session.page; }
    const LoadingOverlay& loadingOverlay() const { return loadingOverlay_; }
    const MovingTextLayer& movingText() const { return movingText_; }
    const ExitButton& exitButton() const { return exitButton_; }

    void confirmExit();
    void startLoadingCounter();
    void tickLoadingCounter();
    void startTextMovement();
    void moveText();
    void enterFullScreen();
    void observeFullScreenChanges();
    void openHomePage();

private:
    void setPosition(PositionRule::Point position);
    void setSecond(long long second);
    void setIsFullScreen(bool isFullScreen);
    void stateChanged();
    void syncPage();
    void syncChrome();
    void syncOverlay();
    void syncText();
    bool textShouldShow() const;
    std::optional<PositionRule::Point> nextPosition() const;
    void onPageHostShown();
    void startLockdown();

    // Only a reference is kept, so the services must outlive the view.
    ExamServices& services_;
    std::string homeLink_;
    std::shared_ptr<WebViewModel> model_;
    State state_;
    std::unique_ptr<RepeatingTimer> timer_;
    std::unique_ptr<RepeatingTimer> loadingCounter_;
    WebViewHost host_;
    ExamGuards guards_;
    ExitButton exitButton_;
    Gtk::Label versionLabel_;
    LoadingOverlay loadingOverlay_;
    MovingTextLayer movingText_;
    // Members are destroyed in reverse order, so lockdown_, the full-screen observers and this
    // connection go before the widgets, the model and the services reference.
    ScopedConnection modelChanged_;
    std::vector<ScopedConnection> fullScreenObservers_;
    // From the moment the page is on screen, on an X11 desktop.
    std::unique_ptr<ExamLockdown> lockdown_;
};
