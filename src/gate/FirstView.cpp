#include "FirstView.h"

#include "BuildKind.h"
#include "Diagnostics.h"
#include "GateStyle.h"
#include "MemoryRelease.h"
#include "SettingsLoader.h"
#include "Subprocess.h"
#include "Uninstall.h"

#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>

namespace {
// The red line in the kiosk exam session, where Korvalis asks no one for an
// administrator's password.
const std::string kProfileInstalledByAdministrator
    = "Profil bu oturumda yüklenemez. Sınavdan önce bir yöneticinin yüklemesi gerekir.";

// Where installed profiles live. The profile tool reads the same variable,
// and, like the packaged build, ignores it there.
std::string profileFolder()
{
    if constexpr (kBuildKind == BuildKind::Development) {
        const char* overridden = g_getenv("KORVALIS_PROFILE_DIR");
        if (overridden && *overridden)
            return overridden;
    }
    return AdministeredLookup::kProfileFolder;
}

void styleLargeButton(Gtk::Button& button, const char* colourClass)
{
    button.add_css_class("gate-button");
    button.add_css_class(colourClass);
    button.set_has_frame(false);
    button.set_size_request(300, 50);
    button.set_halign(Gtk::Align::CENTER);
}
}

FirstView::FirstView(GateServices services)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , services_(std::move(services))
    , versionCheck_(adoptGRef(g_cancellable_new()))
{
    set_name("FirstView");
    GateStyle::install();
    // The gradient is this box's background and fills the whole window.
    add_css_class("gate-screen");
    set_hexpand(true);
    set_vexpand(true);

    column_.set_spacing(8);
    column_.set_halign(Gtk::Align::CENTER);
    column_.set_valign(Gtk::Align::CENTER);
    column_.set_vexpand(true);
    for (auto side : {&Gtk::Widget::set_margin_top, &Gtk::Widget::set_margin_bottom, &Gtk::Widget::set_margin_start,
                      &Gtk::Widget::set_margin_end})
        (column_.*side)(20);
    append(column_);

    styleLargeButton(continueButton_, "continue");
    styleLargeButton(profileButton_, "profile");
    styleLargeButton(quitButton_, "quit");
    errorLine_.add_css_class("gate-error");
    versionLine_.add_css_class("gate-version");
    versionLine_.set_text("Uygulama sürümü: " + services_.bundle.shortVersionString().value_or("Sürüm alınamadı."));
    uninstallButton_.add_css_class("gate-uninstall");
    uninstallButton_.set_halign(Gtk::Align::CENTER);

    column_.append(continueButton_);
    column_.append(errorLine_);
    column_.append(profileButton_);
    column_.append(quitButton_);
    column_.append(versionLine_);
    column_.append(uninstallButton_);
    syncErrorLine();

    continueButton_.signal_clicked().connect(sigc::mem_fun(*this, &FirstView::openApplication));
    profileButton_.signal_clicked().connect(sigc::mem_fun(*this, &FirstView::installProfile));
    quitButton_.signal_clicked().connect(sigc::mem_fun(*this, &FirstView::quitApplication));
    uninstallButton_.signal_clicked().connect(sigc::mem_fun(*this, &FirstView::confirmUninstall));

    // The checks run once the screen is on screen, version first.
    signal_map().connect([this] {
        checkAppVersion();
        checkProfile();
    });
}

FirstView::~FirstView()
{
    g_cancellable_cancel(versionCheck_.get());
}

void FirstView::checkAppVersion()
{
    ::checkAppVersion(services_.bundle.shortVersionString(), services_.settings.versionConfigOrigin,
                      versionCheck_.get(), sigc::mem_fun(*this, &FirstView::raiseUpdateAlert));
}

void FirstView::checkProfile()
{
    // A tool that cannot be started leaves the last answer in place.
    if (auto installed = services_.checkProfile())
        state_.isInstalled = *installed;
}

void FirstView::openApplication()
{
    if (services_.session.examRefusal) {
        setErrorString(*services_.session.examRefusal);
        return;
    }
    checkProfile();
    if (!state_.isInstalled) {
        setErrorString("Önce profili yüklemeniz gerekmektedir.");
        return;
    }
    auto* gateWindow = services_.application.windows().keyWindow();
    // A seat without a keyboard (a kiosk with a touch screen, a headless
    // one) makes no window key: then it is the window that shows the gate.
    // Left open, it would be the "other" window the exam guards close.
    if (!gateWindow)
        gateWindow = dynamic_cast<Gtk::Window*>(get_root());
    if (gateWindow) {
        gateWindow->close();
        // For good: starting the application again must not bring the gate
        // back once the candidate is on the way to the exam.
        services_.application.windows().retire(gateWindow);
        MemoryRelease::releaseHiddenWindow(*gateWindow);
        handedOver_ = true;
        g_cancellable_cancel(versionCheck_.get());
    }
    services_.readRestoreCount();
    services_.confirmClosingApplications();
    if (services_.application.isTerminating())
        return;
    services_.openExamWindow();
}

void FirstView::installProfile()
{
    if (!services_.session.startsOtherPrograms) {
        setErrorString(kProfileInstalledByAdministrator);
        return;
    }
    setErrorString(std::nullopt);
    // Installing needs an administrator: the system asks through pkexec. The
    // profile folder is opened so the candidate sees the result. Neither is
    // waited for and failures stay silent.
    if (auto profile = BundleInfo::resourcePath("korvalis.mobileconfig"))
        Subprocess::launchDetached("/usr/bin/pkexec", {services_.settings.profileToolPath, "install", profile->string()});
    Subprocess::launchDetached("/usr/bin/xdg-open", {profileFolder()});
}

void FirstView::quitApplication()
{
    Uninstall::quitApplication(services_.application);
}

void FirstView::confirmUninstall()
{
    Uninstall::confirmUninstall(services_.application, services_.alerts, services_.settings.installedApplicationPath);
}

void FirstView::downloadUpdate()
{
    // Without a download address (no connection, no version) removing the
    // application would leave the candidate with nothing to install.
    if (state_.downloadURL)
        Uninstall::uninstallApplication(services_.settings.installedApplicationPath);
    services_.forceDeleteSavedStateDirectory();
    services_.readRestoreCount();
    if (state_.downloadURL && services_.session.startsOtherPrograms)
        Subprocess::launchDetached("/usr/bin/xdg-open", {*state_.downloadURL});
    else if (state_.downloadURL)
        writeDiagnosticLine("Güncelleme adresi: " + *state_.downloadURL);
    services_.application.terminate();
}

void FirstView::setErrorString(std::optional<std::string> errorString)
{
    if (state_.errorString == errorString)
        return;
    state_.errorString = std::move(errorString);
    syncErrorLine();
}

void FirstView::raiseUpdateAlert(UpdatePrompt prompt)
{
    if (handedOver_)
        return;
    state_.appVersionMessage = std::move(prompt.appVersionMessage);
    if (prompt.downloadURL)
        state_.downloadURL = std::move(prompt.downloadURL);
    if (state_.showUpdateAlert)
        return;
    state_.showUpdateAlert = true;
    // Presented from the main queue, not from inside whatever raised it.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &FirstView::presentUpdateAlert));
}

void FirstView::syncErrorLine()
{
    errorLine_.set_visible(state_.errorString.has_value());
    errorLine_.set_text(state_.errorString.value_or(""));
}

void FirstView::presentUpdateAlert()
{
    // "Kapat" has the cancel role: Escape quits as it does.
    const Alert alert{"Güncelleme Gerekli", state_.appVersionMessage, Alert::Style::Warning,
                      {"Güncellemeyi İndir", "Kapat"}, 1};
    const int answer = services_.alerts.runModal(alert);
    state_.showUpdateAlert = false;
    if (answer == 0)
        downloadUpdate();
    else if (answer == 1)
        quitApplication();
}
