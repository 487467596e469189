#include "GuiTestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // GTK starts up with the application's registration; the tests then
    // drive the main context themselves.
    DesktopApplication application("com.marlowen.korvalis.guitests");
    application.gtkApplication()->register_application();
    application.gtkApplication()->hold();
    GuiTestEnvironment::application = &application;
    return RUN_ALL_TESTS();
}
