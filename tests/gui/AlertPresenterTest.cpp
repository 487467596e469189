#include "GtkAlertPresenter.h"
#include "MainLoopWait.h"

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
    return Alert{text, "ayrıntı", Alert::Style::Warning, {"Evet", "Hayır"}};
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
