/*
 * Builds the dark, full-size overlay that covers the exam page while it loads. It is a centred
 * column holding the animation, the loading label and a notice box with a title, a message and a
 * home button. showSecond switches between the label and the notice on each count that WebView
 * passes in.
 */
#include "LoadingOverlay.h"

#include "BundleInfo.h"

namespace {
std::filesystem::path loadingAnimation()
{
    // Without a resource path for loading.json, the animation view is given an empty path and the
    // overlay is still built.
    return BundleInfo::resourcePath("loading.json").value_or(std::filesystem::path());
}
}

LoadingOverlay::LoadingOverlay(std::function<void()> openHomePage)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , animation_(loadingAnimation())
{
    add_css_class("loading-overlay");
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::Align::FILL);
    set_halign(Gtk::Align::FILL);

    Gtk::Box* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    content->set_spacing(0);
    content->set_halign(Gtk::Align::CENTER);
    content->set_valign(Gtk::Align::CENTER);
    content->set_vexpand(true);
    append(*content);

    animation_.set_size_request(300, 300);
    animation_.set_halign(Gtk::Align::CENTER);
    content->append(animation_);

    loadingLabel_.add_css_class("loading-label");
    loadingLabel_.set_justify(Gtk::Justification::CENTER);
    content->append(loadingLabel_);

    noticeTitle_.add_css_class("long-loading-title");
    noticeTitle_.set_justify(Gtk::Justification::CENTER);
    noticeMessage_.add_css_class("long-loading-message");
    noticeMessage_.set_justify(Gtk::Justification::CENTER);
    homeButton_.add_css_class("long-loading-button");
    homeButton_.set_has_frame(false);
    homeButton_.set_size_request(200, 50);
    homeButton_.set_halign(Gtk::Align::CENTER);
    // The button calls the callback it was given; WebView passes one that loads its home link
    // again.
    homeButton_.signal_clicked().connect(std::move(openHomePage));
    notice_.append(noticeTitle_);
    notice_.append(noticeMessage_);
    notice_.append(homeButton_);
    content->append(notice_);

    // Starting at zero shows the label and hides the notice. The label still shows at 300; from
    // 301 on the notice replaces it.
    showSecond(0);
}

void LoadingOverlay::showSecond(long long second)
{
    const bool tooLong = second >= kLongLoadingThreshold;
    loadingLabel_.set_visible(!tooLong);
    notice_.set_visible(tooLong);
}
