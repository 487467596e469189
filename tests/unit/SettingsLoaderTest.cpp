/*
 * Tests SettingsLoader in two modes: load reads a named key file and checks each value over the
 * built-in defaults, while loadAdministered, driven through a fixture, reads only the system file
 * inside a fake installed tree and also refuses writable files and folders and unusable profile
 * tools. A rejected value must produce an error that begins with its key and ": ", and file-level
 * problems begin with "settings: ", so most cases pin only that prefix. The administered cases
 * compare whole messages. The fixture holds its InstalledTree behind a unique_ptr so each policy
 * case can start from a fresh tree.
 */
#include "InstalledTree.h"
#include "ScopedEnvironment.h"
#include "SettingsLoader.h"
#include "TempFolder.h"

#include <functional>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>

namespace {
// One key written alone under the group header; accepted says whether load must succeed with that
// single value over the defaults.
struct Case {
    const char* key;
    std::string value;
    bool accepted;
};

TEST(SettingsLoader, BuiltInDefaultsAreUsable)
{
    // validate returns an empty string when every value passes, so the defaults alone must form a
    // working configuration.
    EXPECT_EQ(SettingsLoader::validate(Settings::defaults()), "");
    const auto defaults = Settings::defaults();
    // Byte lengths of the built-in values; the identifier's 44 is an eight-character prefix plus a
    // 36-character upper-case UUID, matching the format the next test enforces.
    EXPECT_EQ(defaults.examUserAgent.size(), 117u);
    EXPECT_EQ(defaults.clientKey.size(), 36u);
    EXPECT_EQ(defaults.aesKey.size(), 32u);
    EXPECT_EQ(defaults.aesIV.size(), 16u);
    EXPECT_EQ(defaults.requiredProfileIdentifier.size(), 44u);
}

TEST(SettingsLoader, ChecksEveryValueTheApplicationCannotWorkWith)
{
    // Taken from GLib so the installed path can be shown to refuse the user's home folder, with or
    // without a trailing slash.
    const std::string home = g_get_home_dir();
    // The rules these cases pin: the service origin needs https, or http only for loopback hosts,
    // with no trailing slash; the echo address needs https; the profile identifier keeps its exact
    // prefix and an upper-case UUID; the client key is a UUID in either case; aesKey counts bytes,
    // so 31 'k' plus the two-byte UTF-8 "ş" gives 33 and fails; aesIV is exactly 16 digits; the
    // user agent may not hold control characters that the key file's escapes produce;
    // allowUnguardedSession is exactly "true" or "false"; allowedHosts is empty or a comma list of
    // host names.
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
        {"allowedHosts", "", true},
        {"allowedHosts", "sinav.example.org, *.cdn.example.org", true},
        {"allowedHosts", "https://sinav.example.org", false},
        {"allowedHosts", "*", false},
        {"allowedHosts", "sinav.example.org,", false},
    };
    // One folder serves all cases; each case overwrites the same file, so only its one key differs
    // from the defaults.
    TempFolder temp;
    for (const auto& c : cases) {
        const auto file = writeFile(temp / "settings.ini", std::string("[Korvalis]\n") + c.key + "=" + c.value + "\n");
        const auto result = SettingsLoader::load(file.string());
        EXPECT_EQ(result.settings.has_value(), c.accepted) << c.key << "=" << c.value << " -> " << result.error;
        if (!c.accepted) {
            // rfind with position 0 is a prefix test: it returns 0 only when the error begins with
            // the key and ": ".
            EXPECT_EQ(result.error.rfind(std::string(c.key) + ": ", 0), 0u) << result.error;
        }
    }
}

TEST(SettingsLoader, ReadsEveryKeyOverTheDefaults)
{
    TempFolder temp;
    // Only five keys are set, after a leading comment line, so the rest must come from the
    // defaults.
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
    // A key absent from the file keeps its built-in value.
    EXPECT_EQ(result.settings->aesKey, Settings::defaults().aesKey);
    // The boolean is derived from the allowUnguardedSession text "true"; with the defaults it is
    // false.
    EXPECT_TRUE(result.settings->unguardedSessionAllowed());
    EXPECT_FALSE(Settings::defaults().unguardedSessionAllowed());
}

TEST(SettingsLoader, AFileWithoutTheGroupOrWithAKeyThatIsNoSettingIsAnError)
{
    TempFolder temp;
    // Each pair is file content and the expected error prefix: an empty file, a key outside any
    // group and a misspelled group fail as "settings: ", while a misspelled key or one in the
    // wrong case fails under its own name, so keys are case-sensitive and unknown keys are errors.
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
    // Groups other than the application's, and keys inside them, are ignored.
    EXPECT_TRUE(SettingsLoader::load(withOtherGroup.string()).settings);
}

TEST(SettingsLoader, AFileNamedExplicitlyMustBeReadable)
{
    TempFolder temp;
    // A missing file and a key file with an unclosed group header both fail instead of falling
    // back to the defaults.
    for (const auto& path : {temp / "missing.ini", writeFile(temp / "broken.ini", "[Korvalis\nkey")}) {
        const auto result = SettingsLoader::load(path.string());
        EXPECT_FALSE(result.settings) << path;
        EXPECT_EQ(result.error.rfind("settings: ", 0), 0u) << result.error;
    }
}
}

namespace {
// The packaged build's lookup on a machine laid out in a temporary folder.
class AdministeredSettingsTest : public testing::Test {
public:
    // Pairs the fake tree with a per-user settings path under the temporary home; loadAdministered
    // uses the second only to notice a file there and refuse it.
    AdministeredLookup lookup() const { return {installed_->tree(), (home_ / "config/korvalis/settings.ini").string()}; }
    SettingsLoadResult load(const std::optional<std::string>& explicitPath = std::nullopt) const
    {
        // explicitPath corresponds to the --settings option, as the refusal messages below show.
        return SettingsLoader::loadAdministered(explicitPath, lookup());
    }
    void writeSettings(const std::string& lines) const
    {
        // Always writes the system file with mode 0644 and the group header, so an empty string
        // leaves every value at its default.
        installed_->file("/etc/korvalis/settings.ini", 0644, "[Korvalis]\n" + lines);
    }

    // Held by pointer so the policy test can replace the whole tree between cases.
    std::unique_ptr<InstalledTree> installed_ = std::make_unique<InstalledTree>();
    TempFolder home_;
};

TEST_F(AdministeredSettingsTest, ReadsTheAdministratorsFile)
{
    writeSettings("allowedHosts=sinav.example.org, *.cdn.example.org\n"
                  "profileToolPath=/opt/korvalis/bin/korvalis-profiles\n");
    const auto result = load();
    ASSERT_TRUE(result.settings) << result.error;
    EXPECT_EQ(result.settings->allowedHosts, "sinav.example.org, *.cdn.example.org");
    // sourcePath names the real file inside the tree, not the logical /etc path.
    EXPECT_EQ(result.sourcePath, installed_->real("/etc/korvalis/settings.ini").string());

    // The built-in tool is held to the same rules as a named one.
    writeSettings("");
    const std::string builtInTool = Settings::defaults().profileToolPath;
    installed_->remove("/opt/korvalis/bin/korvalis-profiles");
    // With no value set, the default tool path is checked like a named one, so removing it fails
    // with the system error text.
    EXPECT_EQ(load().error, "profileToolPath: " + builtInTool + ": No such file or directory");
    // Recreating the folder and the file with modes 0755 lets the default pass again.
    installed_->folder(std::filesystem::path(builtInTool).parent_path().string(), 0755);
    installed_->file(builtInTool, 0755);
    // The second load runs only when the first failed, to show its error.
    EXPECT_TRUE(load().settings) << load().error;
}

TEST_F(AdministeredSettingsTest, RefusesEverySourceACandidateCanSet)
{
    // Every refused source gets this same suffix after its own name.
    const std::string refused = ": not read by the packaged build, whose settings come only from /etc/korvalis/settings.ini";
    const auto own = writeFile(home_ / "own.ini", "[Korvalis]\n");
    // A named file is refused even though its content would be acceptable.
    EXPECT_EQ(load(own.string()).error, "--settings" + refused);
    {
        // ScopedEnvironment sets the variable only for this block; its presence alone is refused.
        ScopedEnvironment variable("KORVALIS_SETTINGS", own.string());
        EXPECT_EQ(load().error, "KORVALIS_SETTINGS" + refused);
    }
    // With the variable gone the fresh tree's own system file is accepted.
    EXPECT_TRUE(load().settings);
    writeFile(home_ / "config/korvalis/settings.ini", "[Korvalis]\n");
    // A file at the per-user path is refused too, with an added request to remove it.
    EXPECT_EQ(load().error, (home_ / "config/korvalis/settings.ini").string() + refused + "; remove it");
}

struct PolicyCase {
    const char* name;
    // arrange changes the tree, and may rewrite the settings through the fixture, before the load.
    std::function<void(const AdministeredSettingsTest&, const InstalledTree&)> arrange;
    std::string error;
};

TEST_F(AdministeredSettingsTest, RefusesPolicyThatIsNotInRootsHands)
{
    // A mode with both group and others writable is reported as group-writable, so the group bit
    // is checked first: 0666 and 0777 name the group, and only 0757 names others.
    const std::vector<PolicyCase> cases = {
        {"no settings file", [](auto&, auto& t) { t.remove("/etc/korvalis/settings.ini"); },
         "settings: /etc/korvalis/settings.ini: No such file or directory"},
        {"settings others may write", [](auto&, auto& t) { t.mode("/etc/korvalis/settings.ini", 0666); },
         "settings: /etc/korvalis/settings.ini: is writable by its group (mode 0666)"},
        {"a settings folder others may write", [](auto&, auto& t) { t.mode("/etc/korvalis", 0757); },
         "settings: /etc/korvalis: is writable by others (mode 0757)"},
        {"no profile folder", [](auto&, auto& t) { t.remove("/etc/korvalis/profiles"); },
         "profile folder: /etc/korvalis/profiles: No such file or directory"},
        {"a profile folder others may write", [](auto&, auto& t) { t.mode("/etc/korvalis/profiles", 0777); },
         "profile folder: /etc/korvalis/profiles: is writable by its group (mode 0777)"},
        {"a tool of the candidate's",
         [](auto& test, auto& t) {
             // The tool's own mode is fine; the refusal comes from its folder, so every folder on
             // the way to the tool is checked.
             t.folder("/home/aday", 0777);
             t.file("/home/aday/profiles", 0755);
             test.writeSettings("profileToolPath=/home/aday/profiles\n");
         },
         "profileToolPath: /home/aday: is writable by its group (mode 0777)"},
        {"a tool nobody may run",
         [](auto& test, auto& t) {
             // Read permission without any execute bit is refused.
             t.mode("/opt/korvalis/bin/korvalis-profiles", 0644);
             test.writeSettings("profileToolPath=/opt/korvalis/bin/korvalis-profiles\n");
         },
         "profileToolPath: /opt/korvalis/bin/korvalis-profiles: is not executable"},
        {"a tool found on the search path",
         [](auto& test, auto&) { test.writeSettings("profileToolPath=korvalis-profiles\n"); },
         "profileToolPath: korvalis-profiles: is not an absolute path"},
        // The file's own checks still come first among its values.
        {"a value of the wrong form", [](auto& test, auto&) { test.writeSettings("allowedHosts=https://x.org\n"); },
         "allowedHosts: entries are host names, not addresses: \"https://x.org\""},
    };
    for (const auto& c : cases) {
        // A new tree each time keeps one case's changes out of the next.
        installed_ = std::make_unique<InstalledTree>();
        // The baseline names the default tool explicitly; arrange then breaks one thing.
        writeSettings("profileToolPath=/opt/korvalis/bin/korvalis-profiles\n");
        c.arrange(*this, *installed_);
        const auto result = load();
        EXPECT_FALSE(result.settings) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
}
}
