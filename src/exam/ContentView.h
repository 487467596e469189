#pragma once

#include "ExamServices.h"
#include "Screens.h"
#include "WebView.h"

#include <gtkmm/box.h>
#include <memory>
#include <optional>
#include <string>

// The exam window's root: asks the echo service for the public address and,
// once one is stored, shows the exam screen with the login address. It keeps
// the exam window in full screen when the screen appears and after every
// change of the monitors.
class ContentView : public Gtk::Box {
public:
    explicit ContentView(ExamServices& services);
    ~ContentView() override;

    const std::optional<std::string>& ipAddress() const { return ipAddress_; }
    WebView* examScreen() const { return examScreen_.get(); }

    void fetchPublicAddress();
    std::string makeLoginAddress() const;
    void toggleLastWindowFullScreen();

private:
    void setIpAddress(std::optional<std::string> ipAddress);
    void syncExamScreen();
    void onExamScreenShown();

    ExamServices& services_;
    std::optional<std::string> ipAddress_;
    std::unique_ptr<WebView> examScreen_;
    // From the moment the exam screen is shown until it goes.
    std::optional<Screens::ScreenWatch> screenWatch_;
};
