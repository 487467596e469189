/*
 * Shows an Alert as a modal GTK message dialog and blocks runModal on its own nested main loop
 * until a button answers or dismissAll ends it. Each running alert pushes its loop and a pointer
 * to its local dismissed flag onto openAlerts, and pops them once its loop returns. dismissAll
 * uses those entries to mark and quit every running alert from outside. Button response ids are
 * the buttons' indices, so the answer is a button index or kDismissed.
 */
#include "GtkAlertPresenter.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/messagedialog.h>
#include <vector>

namespace {
// dismissed points at a local in the runModal frame that is running this alert; it is valid only
// while that entry is in openAlerts.
struct OpenAlert {
    Glib::RefPtr<Glib::MainLoop> loop;
    bool* dismissed;
};
// Alerts currently running, innermost last. Main thread only.
std::vector<OpenAlert> openAlerts;

Gtk::MessageType messageTypeFor(Alert::Style style)
{
    switch (style) {
    case Alert::Style::Informational:
        return Gtk::MessageType::INFO;
    case Alert::Style::Critical:
        return Gtk::MessageType::ERROR;
    case Alert::Style::Warning:
        break;
    }
    // Warning, and any value the switch does not name, maps to WARNING.
    return Gtk::MessageType::WARNING;
}
}

GtkAlertPresenter::GtkAlertPresenter(std::function<Gtk::Window*()> parentProvider, KeyFilter refusedKeys)
    : parentProvider_(std::move(parentProvider))
    , refusedKeys_(std::move(refusedKeys))
{
}

int GtkAlertPresenter::runModal(const Alert& alert)
{
    Gtk::MessageDialog dialog(alert.messageText, false, messageTypeFor(alert.style), Gtk::ButtonsType::NONE, true);
    if (!alert.informativeText.empty())
        dialog.set_secondary_text(alert.informativeText);
    for (std::size_t index = 0; index < alert.buttons.size(); ++index)
        dialog.add_button(alert.buttons[index], static_cast<int>(index));
    // Response 0, the first button, becomes the default.
    if (!alert.buttons.empty())
        dialog.set_default_response(0);
    if (auto* parent = parentProvider_ ? parentProvider_() : nullptr)
        dialog.set_transient_for(*parent);
    dialog.set_modal(true);

    int answer = kDismissed;
    bool dismissed = false;
    auto loop = Glib::MainLoop::create();
    const auto answerWith = [&](int button) {
        answer = button;
        loop->quit();
    };
    dialog.signal_response().connect([&](int response) {
        // Negative GTK responses and out-of-range ids are ignored, so only a real button ends the
        // loop.
        if (response >= 0 && response < static_cast<int>(alert.buttons.size()))
            answerWith(response);
    });
    // The title bar's close button, Alt+F4 and the window manager's close
    // request are none of the alert's buttons: it stays, modal, on screen.
    // (The dialog's own Escape binding asks for the same close and is
    // refused with it.)
    dialog.signal_close_request().connect([] { return true; }, false);
    auto escape = Gtk::EventControllerKey::create();
    escape->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    escape->signal_key_pressed().connect(
        [&](guint keyval, guint, Gdk::ModifierType state) {
            // The refused-keys filter runs first, so a refused Escape is swallowed without
            // answering.
            if (refusedKeys_ && refusedKeys_(keyval, state))
                return true;
            if (keyval != GDK_KEY_Escape)
                return false;
            // Escape answers with the cancel button only when that index names an existing button;
            // otherwise it is swallowed and the alert stays.
            if (alert.cancelButton && *alert.cancelButton < alert.buttons.size())
                answerWith(static_cast<int>(*alert.cancelButton));
            return true;
        },
        false);
    dialog.add_controller(escape);

    openAlerts.push_back({loop, &dismissed});
    dialog.present();
    loop->run();
    // The entry is popped before anything else, so the local dismissed flag is no longer reachable
    // once this frame unwinds.
    openAlerts.pop_back();
    dialog.hide();
    // A dismissal overrides any button answer given in the same run.
    return dismissed ? kDismissed : answer;
}

void GtkAlertPresenter::dismissAll()
{
    // Every running loop is told to quit; the innermost returns first, and each outer one returns
    // once control gets back to it.
    for (auto& open : openAlerts) {
        *open.dismissed = true;
        open.loop->quit();
    }
}
