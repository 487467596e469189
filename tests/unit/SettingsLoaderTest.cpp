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
        // Values that would switch a check off or that the exam service
        // cannot match.
        {"requiredProfileIdentifier", "BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911E7", true},
        {"requiredProfileIdentifier", "", false},
        {"requiredProfileIdentifier", "BRAVINE.", false},
        {"requiredProfileIdentifier", "BRAVINE.4635b5c8-921c-41e2-8cdf-a8d43f9911e7", false},
        {"requiredProfileIdentifier", "bravine.4635B5C8-921C-41E2-8CDF-A8D43F9911E7", false},
        {"requiredProfileIdentifier", "BRAVINE.4635B5C8921C-41E2-8CDF-A8D43F9911E7-", false},
        {"requiredProfileIdentifier", "BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911E7X", false},
        {"requiredProfileIdentifier", "BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911G7", false},
        {"clientKey", "00000000-1111-2222-3333-44444444abcd", true},
        {"clientKey", "00000000-1111-2222-3333-44444444ABCD", true},
        {"clientKey", "", false},
        {"clientKey", "00000000-1111-2222-3333-4444444444", false},
        {"clientKey", "00000000_1111-2222-3333-444444444444", false},
        {"clientKey", "0000000g-1111-2222-3333-444444444444", false},
        {"aesKey", std::string(32, 'k'), true},
        {"aesKey", std::string(31, 'k'), false},
        {"aesKey", std::string(33, 'k'), false},
        {"aesKey", "", false},
        // 32 characters, but 33 bytes: the key is its bytes.
        {"aesKey", std::string(31, 'k') + "ş", false},
        {"aesIV", "0123456789012345", true},
        {"aesIV", "012345678901234", false},
        {"aesIV", "01234567890123456", false},
        {"aesIV", "012345678901234a", false},
        {"aesIV", "", false},
        {"examUserAgent", "Mozilla/5.0 (X11; Linux x86_64)", true},
        {"examUserAgent", "", false},
        // The key file's own escapes: a tab and a line break in the value.
        {"examUserAgent", "Mozilla/5.0\\tX", false},
        {"examUserAgent", "Mozilla/5.0\\nX-Forwarded-For: 1.2.3.4", false},
        {"profileToolPath", "", false},
        {"allowUnguardedSession", "true", true},
        {"allowUnguardedSession", "false", true},
        {"allowUnguardedSession", "True", false},
        {"allowUnguardedSession", "1", false},
        {"allowUnguardedSession", "yes", false},
        {"allowUnguardedSession", "", false},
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
                                                      "profileToolPath=/usr/local/bin/profiles\n"
                                                      "allowUnguardedSession=true\n");
    const auto result = SettingsLoader::load(file.string());
    ASSERT_TRUE(result.settings) << result.error;
    EXPECT_EQ(result.sourcePath, file.string());
    EXPECT_EQ(result.settings->examServiceOrigin, "https://sinav.example.org");
    EXPECT_EQ(result.settings->clientKey, "00000000-1111-2222-3333-444444444444");
    EXPECT_EQ(result.settings->aesIV, "0000000000000001");
    EXPECT_EQ(result.settings->profileToolPath, "/usr/local/bin/profiles");
    EXPECT_EQ(result.settings->aesKey, Settings::defaults().aesKey);
    EXPECT_TRUE(result.settings->unguardedSessionAllowed());
    EXPECT_FALSE(Settings::defaults().unguardedSessionAllowed());
}

TEST(SettingsLoader, AFileWithoutTheGroupOrWithAKeyThatIsNoSettingIsAnError)
{
    TempFolder temp;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "settings: "},
        {"examServiceOrigin=https://sinav.example.org\n", "settings: "},
        {"[Korvals]\nexamServiceOrigin=https://sinav.example.org\n", "settings: "},
        {"[Korvalis]\nexamServiceOrign=https://sinav.example.org\n", "examServiceOrign: "},
        {"[Korvalis]\nclientkey=00000000-1111-2222-3333-444444444444\n", "clientkey: "},
    };
    for (const auto& [content, problem] : cases) {
        const auto file = writeFile(temp / "settings.ini", content);
        const auto result = SettingsLoader::load(file.string());
        EXPECT_FALSE(result.settings) << content;
        EXPECT_EQ(result.error.rfind(problem, 0), 0u) << content << " -> " << result.error;
    }
    // Other groups beside it are no business of ours.
    const auto withOtherGroup = writeFile(temp / "settings.ini", "[Korvalis]\n[Other]\nkey=value\n");
    EXPECT_TRUE(SettingsLoader::load(withOtherGroup.string()).settings);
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
