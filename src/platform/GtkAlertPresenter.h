#pragma once

#include "Alert.h"

#include <functional>
#include <gtkmm/window.h>

// Alerts as GTK message dialogs run on a nested main loop: the caller blocks
// while timers and the web engine keep running. Alerts nest and unwind last
// in, first out.
class GtkAlertPresenter final : public AlertPresenter {
public:
    // parentProvider names the window an alert belongs to (may give null);
    // refusedKeys, when given, tells the keys an alert swallows too.
    using KeyFilter = std::function<bool(guint keyval, Gdk::ModifierType state)>;
    explicit GtkAlertPresenter(std::function<Gtk::Window*()> parentProvider, KeyFilter refusedKeys = nullptr);
    int runModal(const Alert& alert) override;

    // Takes every open alert down (each answers kDismissed); used when the
    // application ends while alerts are up.
    static void dismissAll();

private:
    std::function<Gtk::Window*()> parentProvider_;
    KeyFilter refusedKeys_;
};
