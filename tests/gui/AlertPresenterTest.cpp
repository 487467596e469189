#include "GtkAlertPresenter.h"
#include "GuiTestTools.h"
#include "MainLoopWait.h"

#include <gdk/x11/gdkx.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>

namespace {
// The innermost alert on screen, found the way a person would: by its text.
Gtk::MessageDialog* visibleAlert(const std::string& text)
{
    for (auto* window : Gtk::Window::list_toplevels())
        if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
            dialog && dialog->get_visible() && dialog->property_text().get_value().raw() == text)
            return dialog;
    return nullptr;
}

// Answers the alert with the given text once it is up, from inside its modal loop.
void answerWhenShown(const std::string& text, int button)
{
    Glib::signal_timeout().connect(
        [text, button] {
            auto* dialog = visibleAlert(text);
            if (!dialog)
                return true;
            dialog->response(button);
            return false;
        },
        20);
}

Alert twoButtons(const std::string& text)
{
    return Alert{text, "ayrıntı", Alert::Style::Warning, {"Evet", "Hayır"}, std::nullopt};
}

TEST(GtkAlertPresenter, ReturnsTheIndexOfThePressedButton)
{
    GtkAlertPresenter presenter([] { return nullptr; });
    for (int button : {0, 1}) {
        answerWhenShown("Soru", button);
        EXPECT_EQ(presenter.runModal(twoButtons("Soru")), button);
        EXPECT_EQ(visibleAlert("Soru"), nullptr);
    }
}

TEST(GtkAlertPresenter, TimersKeepRunningAndNestedAlertsUnwindInnermostFirst)
{
    GtkAlertPresenter presenter([] { return nullptr; });
    std::vector<std::string> order;
    int ticks = 0;
    auto ticker = Glib::signal_timeout().connect([&] { return ++ticks, true; }, 10);
    Glib::signal_timeout().connect_once(
        [&] {
            answerWhenShown("İç", 1);
            order.push_back("inner=" + std::to_string(presenter.runModal(twoButtons("İç"))));
            answerWhenShown("Dış", 0);
        },
        50);
    order.push_back("outer=" + std::to_string(presenter.runModal(twoButtons("Dış"))));
    ticker.disconnect();
    EXPECT_EQ(order, (std::vector<std::string>{"inner=1", "outer=0"}));
    EXPECT_GT(ticks, 2);
}

// Runs the steps one after the other from the alert's modal loop, each
// 400 ms after the one before, so that the dialog has handled what the last
// step sent it. An alert still up 5 s after the last step is taken down, so
// that a fault ends the test instead of holding it.
class AlertScript {
public:
    AlertScript(const std::string& text, std::vector<std::function<void(Gtk::MessageDialog&)>> steps)
        : steps_(std::move(steps))
    {
        ticks_ = Glib::signal_timeout().connect(
            [this, text] {
                // The first step waits for the alert to be on screen; the
                // others go on whatever became of it.
                if (!dialog_) {
                    dialog_ = visibleAlert(text);
                    if (!dialog_ || !dialog_->get_mapped()) {
                        dialog_ = nullptr;
                        return true;
                    }
                }
                if (next_ == steps_.size()) {
                    giveUp_ = Glib::signal_timeout().connect(
                        [] {
                            GtkAlertPresenter::dismissAll();
                            return false;
                        },
                        5000);
                    return false;
                }
                steps_[next_++](*dialog_);
                return true;
            },
            400);
    }
    ~AlertScript()
    {
        ticks_.disconnect();
        giveUp_.disconnect();
    }

private:
    std::vector<std::function<void(Gtk::MessageDialog&)>> steps_;
    std::size_t next_ = 0;
    Gtk::MessageDialog* dialog_ = nullptr;
    sigc::connection ticks_;
    sigc::connection giveUp_;
};

std::string xidOf(Gtk::Window& window)
{
    return std::to_string(gdk_x11_surface_get_xid(window.get_surface()->gobj()));
}

void pressKeysIn(Gtk::Window& window, const std::vector<std::string>& keys)
{
    std::vector<std::string> command = {"/usr/bin/xdotool", "key", "--window", xidOf(window), "--clearmodifiers"};
    command.insert(command.end(), keys.begin(), keys.end());
    runDesktopTool({"/usr/bin/xdotool", "windowactivate", "--sync", xidOf(window)});
    runDesktopTool(command);
}

// Escape and the window manager's close request, sent for real: an alert
// leaves the screen only through one of its buttons, and Escape is the
// button with the cancel role where there is one.
TEST(GtkAlertPresenter, OnlyItsButtonsAnswerAnAlertAndEscapeIsTheCancelButton)
{
    GtkAlertPresenter presenter([] { return nullptr; });
    std::vector<std::string> seen;
    const auto stillShown = [&](const char* after) {
        return [&seen, after](Gtk::MessageDialog& dialog) {
            seen.push_back(std::string(after) + (dialog.get_visible() && dialog.get_mapped() ? ": shown" : ": gone"));
        };
    };
    const auto closeRequest = [](Gtk::MessageDialog& dialog) {
        runDesktopTool({"/usr/bin/wmctrl", "-i", "-c", xidOf(dialog)});
    };

    // No button has the cancel role: neither Escape nor a close request
    // answers; the second button, chosen with the keyboard, does.
    {
        AlertScript script("Soru", {
                                       [](Gtk::MessageDialog& dialog) { pressKeysIn(dialog, {"Escape"}); },
                                       stillShown("Escape"),
                                       closeRequest,
                                       stillShown("close request"),
                                       [](Gtk::MessageDialog& dialog) { pressKeysIn(dialog, {"Tab", "Return"}); },
                                   });
        EXPECT_EQ(presenter.runModal(twoButtons("Soru")), 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Escape: shown", "close request: shown"}));

    // With a cancel button, a close request still changes nothing; Escape
    // answers that button.
    seen.clear();
    Alert withCancel{"Güncelleme", "ayrıntı", Alert::Style::Warning, {"İndir", "Kapat"}, 1};
    {
        AlertScript script("Güncelleme", {
                                             closeRequest,
                                             stillShown("close request"),
                                             [](Gtk::MessageDialog& dialog) { pressKeysIn(dialog, {"Escape"}); },
                                         });
        EXPECT_EQ(presenter.runModal(withCancel), 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"close request: shown"}));
    EXPECT_EQ(visibleAlert("Güncelleme"), nullptr);
}

TEST(GtkAlertPresenter, DismissAllTakesEveryAlertDown)
{
    GtkAlertPresenter presenter([] { return nullptr; });
    int inner = 0;
    Glib::signal_timeout().connect_once(
        [&] {
            Glib::signal_timeout().connect_once([] { GtkAlertPresenter::dismissAll(); }, 50);
            inner = presenter.runModal(twoButtons("İç"));
        },
        20);
    EXPECT_EQ(presenter.runModal(twoButtons("Dış")), AlertPresenter::kDismissed);
    EXPECT_EQ(inner, AlertPresenter::kDismissed);
}
}
