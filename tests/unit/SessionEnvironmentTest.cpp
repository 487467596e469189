/*
 * Checks two things. SessionEnvironment::build must turn a null-terminated environment array into
 * the entries a session keeps, with a fixed PATH first and the refused names listed separately.
 * KorvalisReport must read started and ended lines from output that arrives in arbitrary pieces.
 */
#include "KorvalisReport.h"
#include "SessionEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Lays the strings out as an environ-style array ending in nullptr; the pointers stay valid
// because entries lives until build returns.
std::vector<std::string> built(std::vector<std::string> entries, std::vector<std::string>* removed = nullptr)
{
    std::vector<const char*> environ;
    for (const auto& entry : entries)
        environ.push_back(entry.c_str());
    environ.push_back(nullptr);
    auto result = SessionEnvironment::build(environ.data());
    if (removed)
        *removed = result.removedUnsafe;
    return result.entries;
}

TEST(SessionEnvironment, KeepsWhatASessionNeedsAndNothingElse)
{
    std::vector<std::string> removed;
    const auto environment = built(
        {
            "HOME=/home/aday",
            "USER=aday",
            "LANG=tr_TR.UTF-8",
            "LC_TIME=tr_TR.UTF-8",
            "XDG_RUNTIME_DIR=/run/user/1000",
            "XDG_SESSION_ID=3",
            "XDG_SEAT=seat0",
            "XDG_VTNR=7",
            "XDG_CONFIG_HOME=/home/aday/.config",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
            "WLR_BACKENDS=drm,libinput",
            "WLR_NO_HARDWARE_CURSORS=1",
            "GSK_RENDERER=cairo",
            "KORVALIS_SETTINGS=/etc/korvalis/settings.ini",
            // Another session's displays: the compositor would nest in them.
            "WAYLAND_DISPLAY=wayland-0",
            "WAYLAND_SOCKET=4",
            "DISPLAY=:0",
            // Whatever else the login brought.
            "PATH=/home/aday/bin:/usr/bin",
            "GDK_BACKEND=x11",
            "GTK_THEME=Adwaita:dark",
            "XDG_DATA_DIRS=/home/aday/share",
            "GIO_EXTRA_MODULES=/home/aday/gio",
            "WLR_=x",
            "LC_=x",
            "NOEQUALS",
            "=value",
            // Never kept, whatever list it might be on.
            "LD_PRELOAD=/home/aday/hook.so",
            "GTK_DEBUG=interactive",
            "GTK_INSPECTOR_RESOURCE=/tmp/x",
            "WEBKIT_INSPECTOR_SERVER=127.0.0.1:9222",
        },
        &removed);
    // The fixed PATH comes first and the kept entries follow in input order; the login's PATH,
    // display variables, bare prefixes such as WLR_ and malformed entries are dropped without
    // being listed.
    const std::vector<std::string> expected = {
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "HOME=/home/aday",
        "USER=aday",
        "LANG=tr_TR.UTF-8",
        "LC_TIME=tr_TR.UTF-8",
        "XDG_RUNTIME_DIR=/run/user/1000",
        "XDG_SESSION_ID=3",
        "XDG_SEAT=seat0",
        "XDG_VTNR=7",
        "XDG_CONFIG_HOME=/home/aday/.config",
        "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus",
        "WLR_BACKENDS=drm,libinput",
        "WLR_NO_HARDWARE_CURSORS=1",
        "GSK_RENDERER=cairo",
        "KORVALIS_SETTINGS=/etc/korvalis/settings.ini",
    };
    EXPECT_EQ(environment, expected);
    // Only the refused names, without their values, in input order.
    EXPECT_EQ(removed, (std::vector<std::string>{"LD_PRELOAD", "GTK_DEBUG", "GTK_INSPECTOR_RESOURCE",
                                                 "WEBKIT_INSPECTOR_SERVER"}));
}

TEST(SessionEnvironment, TheFirstOfANameWrittenTwiceIsTheOneKept)
{
    // HOMEX is not taken for HOME: the name must match whole.
    EXPECT_EQ(built({"HOME=/a", "HOME=/b", "HOMEX=/c"}), (std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=/a"}));
}

TEST(KorvalisReport, ReadsTheInnerSessionsLinesHoweverTheyArrive)
{
    KorvalisReport report;
    EXPECT_FALSE(report.innerSession());
    report.feed("star");
    // The first line is joined across two feeds; ended 1x and ended -1 are not taken as statuses,
    // and the trailing en waits for the rest of its line.
    report.feed("ted 4242\nnoise\nended 1x\nended -1\nen");
    EXPECT_EQ(report.innerSession(), 4242);
    EXPECT_FALSE(report.korvalisStatus());
    report.feed("ded 0");
    EXPECT_FALSE(report.korvalisStatus()) << "a line counts once it is whole";
    report.feed("\n");
    EXPECT_EQ(report.korvalisStatus(), 0);
    // endedLine produces a whole line, so the status updates at once.
    report.feed(KorvalisReport::endedLine(143));
    EXPECT_EQ(report.korvalisStatus(), 143);
    // A later started line carrying 0 leaves 4242 in place.
    report.feed(KorvalisReport::startedLine(0));
    EXPECT_EQ(report.innerSession(), 4242);
}
}
