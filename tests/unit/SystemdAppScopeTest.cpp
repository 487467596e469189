/*
 * Parameterized test of SystemdAppScope::applicationIdFromCgroup, which reads the text of a
 * process's cgroup file and returns the application id carried in a user app unit's name, or
 * nullopt. The cases show that a scope needs a trailing random part and may have a launcher part
 * before the id, a service may carry an @ suffix, \x2d is unescaped to '-', a deeper cgroup below
 * the unit is ignored, and in a hybrid file the named hierarchy line is used. Session scopes,
 * slices and names with too many parts give nothing.
 */
#include "SystemdAppScope.h"

#include <gtest/gtest.h>

namespace {
struct ScopeCase {
    const char* name;
    std::string cgroupFile;
    std::optional<std::string> applicationId;
};

class SystemdAppScopeIds : public testing::TestWithParam<ScopeCase> { };

// The unified-hierarchy line for the app.slice of the user with id 1000; cases append a unit name
// to it.
const std::string kUserSlice = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";

// Each case is named by its name field so a failure shows which one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemdAppScopeIds,
    testing::Values(
        ScopeCase{"ScopeWithLauncher", kUserSlice + "app-gnome-org.gnome.Terminal-4242.scope\n", "org.gnome.Terminal"},
        ScopeCase{"ScopeWithoutLauncher", kUserSlice + "app-org.kde.konsole-9f3c2a.scope\n", "org.kde.konsole"},
        ScopeCase{"EscapedDash", kUserSlice + "app-gnome-my\\x2deditor-77.scope\n", "my-editor"},
        ScopeCase{"ServiceWithRandom", kUserSlice + "app-flatpak-org.example.Viewer@12.service\n",
                  "org.example.Viewer"},
        ScopeCase{"ServiceNestedCgroup", kUserSlice + "app-org.example.Player.service/worker\n", "org.example.Player"},
        ScopeCase{"HybridHierarchy",
                  "12:cpu,cpuacct:/user.slice\n1:name=systemd:/user.slice/user-1000.slice/user@1000.service/app.slice/"
                  "app-gnome-firefox-3131.scope\n0::/user.slice\n",
                  "firefox"},
        ScopeCase{"SessionScopeIsNoApplication", "0::/user.slice/user-1000.slice/session-2.scope\n", std::nullopt},
        ScopeCase{"AppSliceIsNoApplication", kUserSlice + "app-gnome-session-manager.slice\n", std::nullopt},
        ScopeCase{"ScopeWithoutRandom", kUserSlice + "app-org.example.Tool.scope\n", std::nullopt},
        ScopeCase{"TooManyParts", kUserSlice + "app-a-b-c-1.scope\n", std::nullopt},
        ScopeCase{"Container", "0::/\n", std::nullopt},
        ScopeCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SystemdAppScopeIds, FindTheApplicationIdOfTheUnit)
{
    // The expected id is compared whole, so nullopt cases also require no partial result.
    EXPECT_EQ(SystemdAppScope::applicationIdFromCgroup(GetParam().cgroupFile), GetParam().applicationId);
}
}
