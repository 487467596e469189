/*
 * Assembles the exam screen: the page host is the child, with the exit button, version label,
 * loading overlay and moving text layered above it. Model changes and changes to local state
 * (seconds loading, text position, full-screen flag) both lead into the sync methods, which
 * recompute each part from scratch. Showing the page host starts full screen, window closing, the
 * Escape monitor and, on X11, the lockdown. Showing the text starts its five-second movement
 * timer.
 */
#include "WebView.h"

#include "Diagnostics.h"
#include "ExamStyle.h"
#include "MemoryRelease.h"
#include "Screens.h"
#include "WindowFullScreen.h"

#include <gdk/x11/gdkx.h>
#include <glibmm/main.h>

namespace {
constexpr double kLoadingCounterPeriod = 1.0;
constexpr double kMovementPeriod = 5.0;
constexpr double kStartUpSettleSeconds = 2.0;
}

WebView::WebView(ExamServices& services, const std::string& link)
    : services_(services)
    , homeLink_(link)
    , model_(std::make_shared<WebViewModel>(link))
    , host_(model_, services.engine, services.settings, services.downloads, services.session.page)
    , guards_(services.application, services.guardChecks, services.session.guardCheckInProgress)
    , loadingOverlay_([this] { openHomePage(); })
{
    ExamStyle::install();
    set_hexpand(true);
    set_vexpand(true);

    set_child(host_.widget());
    // Each guard tick from the page host becomes one profile check, and the session's shared flag
    // keeps checks from overlapping.
    host_.setGuardTickHook([this] { guards_.runGuardTick(); });

    exitButton_.set_halign(Gtk::Align::END);
    exitButton_.set_valign(Gtk::Align::START);
    exitButton_.signal_clicked().connect(sigc::mem_fun(*this, &WebView::confirmExit));
    add_overlay(exitButton_);

    versionLabel_.add_css_class("version-label");
    versionLabel_.set_text("Uygulama sürümü " + services.bundle.shortVersionString().value_or("alınamadı"));
    versionLabel_.set_halign(Gtk::Align::START);
    versionLabel_.set_valign(Gtk::Align::END);
    versionLabel_.set_can_target(false);
    add_overlay(versionLabel_);

    // Overlays added later stack above earlier ones, so the loading overlay covers the button and
    // label, and the moving text sits above it.
    add_overlay(loadingOverlay_);
    // Hidden until the first redraw finds a video page: showing it is what
    // starts the movement.
    movingText_.set_visible(false);
    add_overlay(movingText_);

    // The comma operator runs all four syncs in this order on every model change.
    modelChanged_ = model_->signalChanged().connect([this] { syncPage(), syncChrome(), syncOverlay(), syncText(); });
    host_.widget().signal_map().connect(
        [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WebView::onPageHostShown)); });
    signal_map().connect([this] { startLoadingCounter(); });

    // The starting state is applied here directly: the page is insensitive and the overlay shows
    // until the model reports a finished load.
    syncPage();
    syncChrome();
    syncOverlay();
    syncText();
}

WebView::~WebView() = default;

void WebView::onPageHostShown()
{
    enterFullScreen();
    guards_.closeOtherWindows();
    observeFullScreenChanges();
    guards_.installEscapeMonitor();
    startLockdown();
}

void WebView::startLockdown()
{
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    // Lockdown needs a root window, a source of running applications and an X11 display; otherwise
    // the guards work alone. On a later map it keeps the first lockdown.
    if (lockdown_ || !window || !services_.otherApplications || !GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return;
    lockdown_ = std::make_unique<ExamLockdown>(services_.application, *window, *services_.otherApplications);
    // From here on, each sweep after a present-profile result passes the applications it asked to
    // quit to the lockdown.
    guards_.setSweepFollowUp([this](std::vector<RunningApplication> asked) { lockdown_->afterSweep(std::move(asked)); });
}

void WebView::confirmExit()
{
    const Alert confirmation{"Çıkış yapmak istediğinize emin misiniz?", "", Alert::Style::Warning, {"Evet", "Hayır"},
                             std::nullopt};
    // Index 0 is "Evet", the first button; any other answer leaves the exam running.
    if (services_.alerts->runModal(confirmation) == 0)
        services_.application.terminate();
}

void WebView::startLoadingCounter()
{
    if (loadingCounter_)
        return;
    // Each tick is handed to the idle queue, so the counting happens on the main loop.
    loadingCounter_ = std::make_unique<RepeatingTimer>(kLoadingCounterPeriod, [this] {
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WebView::tickLoadingCounter));
    });
}

void WebView::tickLoadingCounter()
{
    // Until the first page finishes, the count grows by one each tick. At 301 the overlay shows
    // the long-loading notice; after the load it goes back to 0.
    setSecond(model_->didFinishLoading() ? 0 : state_.second + 1);
}

std::optional<PositionRule::Point> WebView::nextPosition() const
{
    std::optional<PositionRule::ScreenSize> screen;
    auto* window = dynamic_cast<Gtk::Window*>(const_cast<WebView*>(this)->get_root());
    // Without a main screen frame the size stays absent, and PositionRule logs and returns
    // nothing, so the text keeps its place.
    if (auto frame = Screens::mainScreenFrame(window))
        screen = PositionRule::ScreenSize{static_cast<double>(frame->get_width()),
                                          static_cast<double>(frame->get_height())};
    const auto& page = services_.session.page;
    return PositionRule::nextPosition(screen, {page.xPosition, page.yPosition, page.maxHeight},
                                      services_.uniformDraw);
}

void WebView::startTextMovement()
{
    writeDiagnosticLine("FullScreen startTextMovement");
    const auto position = nextPosition();
    if (!position)
        return;
    setPosition(*position);
    // The old movement timer is destroyed before the new one exists, so two timers never move the
    // text.
    timer_.reset();
    timer_ = std::make_unique<RepeatingTimer>(
        kMovementPeriod, [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WebView::moveText)); });
}

void WebView::moveText()
{
    if (const auto position = nextPosition())
        setPosition(*position);
}

void WebView::enterFullScreen()
{
    // The flag is set only on a confirmed entry; later changes come through the observer that is
    // installed next.
    if (WindowFullScreen::enterFullScreen(services_.application.windows()))
        setIsFullScreen(true);
}

void WebView::observeFullScreenChanges()
{
    fullScreenObservers_.push_back(
        services_.application.observeFullScreenChanges(sigc::mem_fun(*this, &WebView::setIsFullScreen)));
    writeDiagnosticLine("FullScreen observeFullScreenChanges ");
}

void WebView::openHomePage()
{
    // This loads the first login address again, whatever page is showing now.
    webkit_web_view_load_uri(host_.webView(), homeLink_.c_str());
}

void WebView::setPosition(PositionRule::Point position)
{
    state_.position = position;
    stateChanged();
}

void WebView::setSecond(long long second)
{
    // An unchanged value skips the full sync and the host update.
    if (state_.second == second)
        return;
    state_.second = second;
    stateChanged();
}

void WebView::setIsFullScreen(bool isFullScreen)
{
    if (state_.isFullScreen == isFullScreen)
        return;
    state_.isFullScreen = isFullScreen;
    stateChanged();
}

void WebView::stateChanged()
{
    syncChrome();
    syncOverlay();
    syncText();
    // Every state change ends by asking the page host to update, after the overlays are synced.
    host_.setNeedsUpdate();
}

void WebView::syncPage()
{
    // The page takes no input until the first page has finished; then the
    // keyboard goes to it, as it would after the candidate's first click.
    auto& page = host_.widget();
    const bool ready = model_->didFinishLoading();
    // Focus is grabbed only when the page turns ready, so later model changes leave focus where
    // the candidate put it.
    if (ready && !page.get_sensitive()) {
        page.set_sensitive(true);
        page.grab_focus();
    } else if (!ready) {
        page.set_sensitive(false);
    }
}

void WebView::syncChrome()
{
    // The exit button shows only in full screen and while the page's last navigation is allowed;
    // if either turns false, the next sync hides it.
    exitButton_.set_visible(state_.isFullScreen && services_.session.page.lastNavigationAllowed);
}

void WebView::syncOverlay()
{
    // Once a page has finished the overlay never comes back: nothing sets
    // didFinishLoading back to false.
    const bool overlayWasShown = loadingOverlay_.get_visible();
    loadingOverlay_.set_visible(!model_->didFinishLoading());
    loadingOverlay_.showSecond(state_.second);
    // The exam has started: what the gate and the loading phase used and
    // freed goes back to the system once the first page is drawn.
    if (overlayWasShown && !loadingOverlay_.get_visible())
        MemoryRelease::releaseFreedMemoryAfter(kStartUpSettleSeconds);
}

bool WebView::textShouldShow() const
{
    const auto& identity = services_.session.page.identityNumber;
    // Text shows only when the link contains "playvideo" and an identity number is present; a
    // present but empty number hides it like a missing one.
    return model_->link().find("playvideo") != std::string::npos && identity && !identity->empty();
}

void WebView::syncText()
{
    const bool show = textShouldShow();
    // appearing is true only on the change from hidden to shown, so movement starts once per
    // appearance, after this sync has returned.
    const bool appearing = show && !movingText_.get_visible();
    if (show)
        movingText_.setText(*services_.session.page.identityNumber);
    // The centre is passed on even while the text is hidden, so the box is already in place when
    // it appears.
    movingText_.setCentre(state_.position);
    movingText_.set_visible(show);
    if (appearing)
        Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WebView::startTextMovement));
}
