#pragma once

#include "GLibOwnership.h"
#include "GateServices.h"
#include "VersionCheck.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <memory>
#include <optional>
#include <string>

// The gate screen: checks that the machine may take the exam and hands over
// to the exam window.
class FirstView : public Gtk::Box {
public:
    struct State {
        bool isInstalled = false;
        std::optional<std::string> errorString;
        bool showUpdateAlert = false;
        std::string appVersionMessage;
        std::optional<std::string> downloadURL;
    };

    explicit FirstView(GateServices services);
    ~FirstView() override;

    const State& state() const { return state_; }

    void checkAppVersion();
    void checkProfile();
    void openApplication();
    void installProfile();
    void quitApplication();
    void confirmUninstall();
    void downloadUpdate();

private:
    void setErrorString(std::optional<std::string> errorString);
    void raiseUpdateAlert(UpdatePrompt prompt);
    void syncErrorLine();
    void presentUpdateAlert();

    GateServices services_;
    State state_;
    // The version request; cancelled when the screen goes or hands over.
    GRefPtr<GCancellable> versionCheck_;
    // Once the continue action has closed the gate, the screen is gone for
    // the candidate: a version reply that comes later raises nothing.
    bool handedOver_ = false;

    Gtk::Box column_{Gtk::Orientation::VERTICAL};
    Gtk::Button continueButton_{"Uygulamayı Aç"};
    Gtk::Label errorLine_;
    Gtk::Button profileButton_{"Profili Yükle"};
    Gtk::Button quitButton_{"Uygulamadan Çık"};
    Gtk::Label versionLine_;
    Gtk::Button uninstallButton_{"Uygulamayı Sil"};
};
