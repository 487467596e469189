#include "KioskEnvironmentRule.h"
#include "KioskSessionRule.h"

#include <gtest/gtest.h>

namespace {
struct EnvironmentCase {
    const char* name;
    std::vector<std::string> environment;
    bool headlessAccepted;
    std::optional<std::string> reason;
};

void PrintTo(const EnvironmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class KioskEnvironment : public testing::TestWithParam<EnvironmentCase> { };

// What a display manager gives the session (korvalis-session cleans it).
const std::vector<std::string> kSeatSession = {"HOME=/home/aday", "XDG_RUNTIME_DIR=/run/user/1000",
                                               "XDG_SESSION_TYPE=wayland", "XDG_SEAT=seat0", "XDG_VTNR=7",
                                               "PATH=/usr/local/bin:/usr/bin:/bin"};

std::vector<std::string> seatSessionWith(std::vector<std::string> more)
{
    auto environment = kSeatSession;
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KioskEnvironment,
    testing::Values(
        EnvironmentCase{"SeatSession", kSeatSession, false, std::nullopt},
        EnvironmentCase{"Empty", {}, false, std::nullopt},
        EnvironmentCase{"DrmAndLibinput", seatSessionWith({"WLR_BACKENDS=drm,libinput"}), false, std::nullopt},
        EnvironmentCase{"DrmAlone", seatSessionWith({"WLR_BACKENDS=drm"}), false, std::nullopt},
        EnvironmentCase{"RendererAndQuirks",
                        seatSessionWith({"WLR_RENDERER=pixman", "WLR_NO_HARDWARE_CURSORS=1", "WLR_DRM_DEVICES=/dev/dri/card1"}),
                        false, std::nullopt},
        // Nested in another session's display.
        EnvironmentCase{"WaylandDisplay", seatSessionWith({"WAYLAND_DISPLAY=wayland-0"}), true, "WAYLAND_DISPLAY is set"},
        EnvironmentCase{"EmptyWaylandDisplay", seatSessionWith({"WAYLAND_DISPLAY="}), true, "WAYLAND_DISPLAY is set"},
        EnvironmentCase{"WaylandSocket", seatSessionWith({"WAYLAND_SOCKET=5"}), true, "WAYLAND_SOCKET is set"},
        EnvironmentCase{"X11Display", seatSessionWith({"DISPLAY=:0"}), true, "DISPLAY is set"},
        EnvironmentCase{"DisplayFirstOfTwo", seatSessionWith({"DISPLAY=:0", "WAYLAND_DISPLAY=wayland-1"}), true,
                        "DISPLAY is set"},
        EnvironmentCase{"WaylandBackend", seatSessionWith({"WLR_BACKENDS=wayland"}), true,
                        "WLR_BACKENDS names \"wayland\""},
        EnvironmentCase{"X11Backend", seatSessionWith({"WLR_BACKENDS=x11,libinput"}), true, "WLR_BACKENDS names \"x11\""},
        // Headless: memory any program of the user can show elsewhere.
        EnvironmentCase{"HeadlessInAPackage", seatSessionWith({"WLR_BACKENDS=headless"}), false,
                        "WLR_BACKENDS names \"headless\""},
        EnvironmentCase{"HeadlessInTheDevelopmentBuild", seatSessionWith({"WLR_BACKENDS=headless"}), true, std::nullopt},
        EnvironmentCase{"HeadlessBesideDrm", seatSessionWith({"WLR_BACKENDS=drm,headless"}), false,
                        "WLR_BACKENDS names \"headless\""},
        EnvironmentCase{"EmptyBackends", seatSessionWith({"WLR_BACKENDS="}), true, "WLR_BACKENDS names \"\""},
        EnvironmentCase{"EmptyEntry", seatSessionWith({"WLR_BACKENDS=drm,,libinput"}), true, "WLR_BACKENDS names \"\""},
        EnvironmentCase{"SpacedEntry", seatSessionWith({"WLR_BACKENDS=drm, libinput"}), true,
                        "WLR_BACKENDS names \" libinput\""},
        EnvironmentCase{"UnknownBackend", seatSessionWith({"WLR_BACKENDS=noop"}), true, "WLR_BACKENDS names \"noop\""},
        EnvironmentCase{"BackendWrittenTwice", seatSessionWith({"WLR_BACKENDS=drm", "WLR_BACKENDS=wayland"}), true,
                        "WLR_BACKENDS names \"wayland\""},
        EnvironmentCase{"EscapedInTheReason", seatSessionWith({"WLR_BACKENDS=x\n11"}), true,
                        "WLR_BACKENDS names \"x\\n11\""},
        // Code loaded into the compositor.
        EnvironmentCase{"Preload", seatSessionWith({"LD_PRELOAD=/home/aday/hook.so"}), true, "LD_PRELOAD is set"},
        EnvironmentCase{"LibraryPath", seatSessionWith({"LD_LIBRARY_PATH=/home/aday/lib"}), true,
                        "LD_LIBRARY_PATH is set"},
        // Names that only look like the others.
        EnvironmentCase{"LookAlikes",
                        seatSessionWith({"XWAYLAND_DISPLAY=:3", "DISPLAYS=2", "MY_WAYLAND_DISPLAY=x", "WLR_BACKEND=x11"}),
                        false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(KioskEnvironment, PassesOnlyASessionOfTheSeatItself)
{
    EXPECT_EQ(KioskEnvironmentRule::whyNotKiosk(GetParam().environment, GetParam().headlessAccepted),
              GetParam().reason);
}

TEST(KioskSessionRule, TheCompositorIsTheCageThatKorvalisSessionStarted)
{
    using KioskSessionRule::CompositorFacts;
    const KioskSessionRule::Expectation expected{"/usr/bin/cage", "/opt/korvalis/bin/korvalis-session", false};
    const CompositorFacts kiosk{"/usr/bin/cage", kSeatSession, "/opt/korvalis/bin/korvalis-session"};
    struct Case {
        const char* name;
        CompositorFacts facts;
        std::optional<std::string> reason;
    };
    auto with = [&](auto change) {
        auto facts = kiosk;
        change(facts);
        return facts;
    };
    const std::vector<Case> cases = {
        {"Kiosk", kiosk, std::nullopt},
        {"AnotherCompositor", with([](auto& f) { f.executable = "/usr/bin/weston"; }),
         "the compositor is not /usr/bin/cage"},
        {"ACopyOfCage", with([](auto& f) { f.executable = "/home/aday/cage"; }), "the compositor is not /usr/bin/cage"},
        {"CageReplacedMeanwhile", with([](auto& f) { f.executable = "/usr/bin/cage (deleted)"; }),
         "the compositor is not /usr/bin/cage"},
        {"ExecutableUnknown", with([](auto& f) { f.executable.reset(); }), "the compositor's executable is not known"},
        {"EnvironmentUnknown", with([](auto& f) { f.startingEnvironment.reset(); }),
         "the compositor's environment is not known"},
        {"Nested", with([](auto& f) { f.startingEnvironment->push_back("WAYLAND_DISPLAY=wayland-0"); }),
         "the compositor's environment: WAYLAND_DISPLAY is set"},
        {"StartedByAShell", with([](auto& f) { f.parentExecutable = "/usr/bin/bash"; }),
         "the compositor was not started by /opt/korvalis/bin/korvalis-session"},
        {"StartedByACopyOfTheSession", with([](auto& f) { f.parentExecutable = "/home/aday/korvalis-session"; }),
         "the compositor was not started by /opt/korvalis/bin/korvalis-session"},
        {"ParentGone", with([](auto& f) { f.parentExecutable.reset(); }),
         "the compositor was not started by /opt/korvalis/bin/korvalis-session"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KioskSessionRule::whyNotKiosk(c.facts, expected), c.reason) << c.name;
}
}
