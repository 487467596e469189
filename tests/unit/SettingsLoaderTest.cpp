#include "SettingsLoader.h"
#include "TempFolder.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace {
struct Case {
    const char* key;
    std::string value;
    bool accepted;
};

TEST(SettingsLoader, BuiltInDefaultsAreUsable)
{
    EXPECT_EQ(SettingsLoader::validate(Settings::defaults()), "");
    const auto defaults = Settings::defaults();
    EXPECT_EQ(defaults.examUserAgent.size(), 117u);
    EXPECT_EQ(defaults.clientKey.size(), 36u);
    EXPECT_EQ(defaults.aesKey.size(), 32u);
    EXPECT_EQ(defaults.aesIV.size(), 16u);
    EXPECT_EQ(defaults.requiredProfileIdentifier.size(), 44u);
}

TEST(SettingsLoader, ChecksEveryValueTheApplicationCannotWorkWith)
{
    const std::string home = g_get_home_dir();
    const std::vector<Case> cases = {
        {"examServiceOrigin", "https://sinav.example.org", true},
        {"examServiceOrigin", "http://127.0.0.1:8080", true},
        {"examServiceOrigin", "http://127.3.4.5", true},
        {"examServiceOrigin", "http://localhost:1", true},
        {"examServiceOrigin", "http://[::1]:8080", true},
        {"examServiceOrigin", "http://sinav.example.org", false},
        {"examServiceOrigin", "http://10.0.0.1", false},
        {"examServiceOrigin", "ftp://sinav.example.org", false},
        {"examServiceOrigin", "sinav.example.org", false},
        {"examServiceOrigin", "https://sinav.example.org/", false},
        {"versionConfigOrigin", "http://version.example.org", false},
        {"publicAddressEchoURL", "https://echo.example.org/", true},
        {"publicAddressEchoURL", "http://echo.example.org/", false},
        {"installedApplicationPath", "/opt/korvalis", true},
        {"installedApplicationPath", "opt/korvalis", false},
        {"installedApplicationPath", "/", false},
        {"installedApplicationPath", "//", false},
        {"installedApplicationPath", home, false},
        {"installedApplicationPath", home + "/", false},
        {"installedApplicationPath", "", false},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        const auto file = writeFile(temp / "settings.ini", std::string("[Korvalis]\n") + c.key + "=" + c.value + "\n");
        const auto result = SettingsLoader::load(file.string());
        EXPECT_EQ(result.settings.has_value(), c.accepted) << c.key << "=" << c.value << " -> " << result.error;
        if (!c.accepted) {
            EXPECT_EQ(result.error.rfind(std::string(c.key) + ": ", 0), 0u) << result.error;
        }
    }
}

TEST(SettingsLoader, ReadsEveryKeyOverTheDefaults)
{
    TempFolder temp;
    const auto file = writeFile(temp / "settings.ini", "# operator's file\n"
                                                      "[Korvalis]\n"
                                                      "examServiceOrigin=https://sinav.example.org\n"
                                                      "clientKey=00000000-1111-2222-3333-444444444444\n"
                                                      "aesIV=0000000000000001\n"
                                                      "profileToolPath=/usr/local/bin/profiles\n");
    const auto result = SettingsLoader::load(file.string());
    ASSERT_TRUE(result.settings) << result.error;
    EXPECT_EQ(result.sourcePath, file.string());
    EXPECT_EQ(result.settings->examServiceOrigin, "https://sinav.example.org");
    EXPECT_EQ(result.settings->clientKey, "00000000-1111-2222-3333-444444444444");
    EXPECT_EQ(result.settings->aesIV, "0000000000000001");
    EXPECT_EQ(result.settings->profileToolPath, "/usr/local/bin/profiles");
    EXPECT_EQ(result.settings->aesKey, Settings::defaults().aesKey);
}

TEST(SettingsLoader, AFileNamedExplicitlyMustBeReadable)
{
    TempFolder temp;
    for (const auto& path : {temp / "missing.ini", writeFile(temp / "broken.ini", "[Korvalis\nkey")}) {
        const auto result = SettingsLoader::load(path.string());
        EXPECT_FALSE(result.settings) << path;
        EXPECT_EQ(result.error.rfind("settings: ", 0), 0u) << result.error;
    }
}
}
