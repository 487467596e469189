#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A modal alert: texts and buttons in the order they are shown. The first
// button is the default one. An alert is answered only by one of its
// buttons: Escape answers the button with the cancel role, when one has it,
// and a close request of the window manager is refused.
struct Alert {
    enum class Style { Informational, Warning, Critical };
    std::string messageText;
    std::string informativeText;
    Style style = Style::Warning;
    std::vector<std::string> buttons;
    std::optional<std::size_t> cancelButton;
};

// Shows an alert and blocks until it is answered. Tests supply the answer
// through a fake; the application uses GtkAlertPresenter.
class AlertPresenter {
public:
    // Answer returned when the alert was taken down because the application
    // is ending; callers then do nothing more.
    static constexpr int kDismissed = -1;

    virtual ~AlertPresenter() = default;
    // Index of the chosen button, or kDismissed.
    virtual int runModal(const Alert& alert) = 0;
};
