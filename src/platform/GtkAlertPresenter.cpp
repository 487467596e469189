#include "GtkAlertPresenter.h"

#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>
#include <vector>

namespace {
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
    return Gtk::MessageType::WARNING;
}
}

GtkAlertPresenter::GtkAlertPresenter(std::function<Gtk::Window*()> parentProvider)
    : parentProvider_(std::move(parentProvider))
{
}

int GtkAlertPresenter::runModal(const Alert& alert)
{
    Gtk::MessageDialog dialog(alert.messageText, false, messageTypeFor(alert.style), Gtk::ButtonsType::NONE, true);
    if (!alert.informativeText.empty())
        dialog.set_secondary_text(alert.informativeText);
    for (std::size_t index = 0; index < alert.buttons.size(); ++index)
        dialog.add_button(alert.buttons[index], static_cast<int>(index));
    if (!alert.buttons.empty())
        dialog.set_default_response(0);
    if (auto* parent = parentProvider_ ? parentProvider_() : nullptr)
        dialog.set_transient_for(*parent);
    dialog.set_modal(true);
    dialog.set_hide_on_close(true);

    int answer = kDismissed;
    bool dismissed = false;
    auto loop = Glib::MainLoop::create();
    dialog.signal_response().connect([&](int response) {
        // Closing the dialog from the title bar is not one of its buttons:
        // the alert stays until a button is pressed.
        if (response < 0 || response >= static_cast<int>(alert.buttons.size())) {
            dialog.present();
            return;
        }
        answer = response;
        loop->quit();
    });

    openAlerts.push_back({loop, &dismissed});
    dialog.present();
    loop->run();
    openAlerts.pop_back();
    dialog.hide();
    return dismissed ? kDismissed : answer;
}

void GtkAlertPresenter::dismissAll()
{
    for (auto& open : openAlerts) {
        *open.dismissed = true;
        open.loop->quit();
    }
}
