#pragma once

#include "LottieAnimationView.h"

#include <functional>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

// Covers the page until the first page has finished: the loading animation
// and "Yükleniyor...", or, once loading has taken too long, a notice with a
// way back to the home page.
class LoadingOverlay : public Gtk::Box {
public:
    static constexpr long long kLongLoadingThreshold = 301;

    explicit LoadingOverlay(std::function<void()> openHomePage);

    // Shows the notice from the threshold on, the plain label before it.
    void showSecond(long long second);
    bool showsLongLoadingNotice() const { return notice_.get_visible(); }
    bool hasAnimation() const { return animation_.hasAnimation(); }

private:
    LottieAnimationView animation_;
    Gtk::Label loadingLabel_{"Yükleniyor..."};
    Gtk::Box notice_{Gtk::Orientation::VERTICAL};
    Gtk::Label noticeTitle_{"SAYFANIN YÜKLENMESİ\nBEKLENENDEN UZUN SÜRDÜ"};
    Gtk::Label noticeMessage_{
        "Beklemeye devam edebilir ya da aşağıdaki butona basarak anasayfaya dönebilirsiniz."};
    Gtk::Button homeButton_{"ANASAYFAYI AÇ"};
};
