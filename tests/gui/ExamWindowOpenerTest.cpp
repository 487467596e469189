/*
 * Checks that openExamWindow shows a titled, closable, resizable 640 × 480 window holding the
 * given child, centred on its monitor whatever origin is passed. It also checks that closing only
 * hides the window: it leaves the open list, and presenting it again brings it back as the last
 * window.
 */
#include "ExamWindowOpener.h"
#include "GuiTestEnvironment.h"
#include "MainLoopWait.h"
#include "X11Probe.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>

namespace {
TEST(ExamWindowOpener, ShowsACentredClosableResizableWindowThatSurvivesClosing)
{
    auto& application = *GuiTestEnvironment::application;
    // Counted first, so that windows left open by earlier tests on the shared application do not
    // upset the count.
    const auto before = application.windows().openWindows().size();

    openExamWindow(application, "Korvalis", Titled | Closable | Miniaturizable | Resizable, {20, 20, 640, 480},
                   std::make_unique<Gtk::Label>("root"));

    auto* window = application.windows().lastWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(application.windows().openWindows().size(), before + 1);
    EXPECT_EQ(window->get_title(), "Korvalis");
    EXPECT_TRUE(window->get_decorated());
    EXPECT_TRUE(window->get_deletable());
    EXPECT_TRUE(window->get_resizable());
    // The size is only checked once the window is mapped, so the wait covers both.
    ASSERT_TRUE(runMainLoopUntil([&] { return window->get_mapped() && window->get_width() == 640; }));
    EXPECT_EQ(window->get_height(), 480);
    auto* label = dynamic_cast<Gtk::Label*>(window->get_child());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "root");

    // Centred on the monitor whatever origin was passed.
    auto monitor = Gdk::Display::get_default()->get_monitor_at_surface(window->get_surface());
    Gdk::Rectangle area;
    monitor->get_geometry(area);
    // Centred within the window manager's frame decorations.
    const int expectedX = area.get_x() + (area.get_width() - 640) / 2;
    const int expectedY = area.get_y() + (area.get_height() - 480) / 2;
    EXPECT_TRUE(runMainLoopUntil([&] {
        const auto position = screenPosition(*window);
        // The 40-pixel slack on each axis absorbs the frame decorations' offset.
        return position && std::abs(position->first - expectedX) <= 40 && std::abs(position->second - expectedY) <= 40;
    })) << "window at " << screenPosition(*window).value_or(std::pair{-1, -1}).first << ","
        << screenPosition(*window).value_or(std::pair{-1, -1}).second << " expected near " << expectedX << ","
        << expectedY;

    window->close();
    ASSERT_TRUE(runMainLoopUntil([&] { return !window->get_visible(); }));
    EXPECT_EQ(application.windows().openWindows().size(), before);
    // Not destroyed: it can be shown again.
    window->present();
    ASSERT_TRUE(runMainLoopUntil([&] { return window->get_visible(); }));
    // The hidden window stays the application's last window, so it is the same object that is
    // shown again.
    EXPECT_EQ(application.windows().lastWindow(), window);
    window->close();
}
}
