#include "GuiTestEnvironment.h"

#include <glib.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // The user's own settings stay out of the tests, and a test may change
    // the toolkit's settings for itself.
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    // GTK starts up with the application's registration; the tests then
    // drive the main context themselves.
    DesktopApplication application("com.marlowen.korvalis.guitests");
    application.gtkApplication()->register_application();
    application.gtkApplication()->hold();
    GuiTestEnvironment::application = &application;
    return RUN_ALL_TESTS();
}
