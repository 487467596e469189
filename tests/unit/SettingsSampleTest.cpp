// The settings sample the Debian package installs as /etc/korvalis/settings.ini.
#include "BuildPaths.h"
#include "SettingsLoader.h"
#include "TempFolder.h"

#include <filesystem>
#include <glibmm/keyfile.h>
#include <gtest/gtest.h>
#include <sstream>
#include <utility>
#include <vector>

namespace {
// The sample lives in a packaging folder beside the resources folder whose path the build
// supplies.
std::filesystem::path samplePath()
{
    return std::filesystem::path(KORVALIS_SOURCE_RESOURCES_DIR).parent_path() / "packaging" / "settings.ini";
}

// Lists the twelve settings as key and value pairs in a fixed order, so two Settings compare with
// == and each key name can be looked up in the file.
std::vector<std::pair<std::string, std::string>> fields(const Settings& s)
{
    return {
        {"examServiceOrigin", s.examServiceOrigin},
        {"clientKey", s.clientKey},
        {"publicAddressEchoURL", s.publicAddressEchoURL},
        {"versionConfigOrigin", s.versionConfigOrigin},
        {"examUserAgent", s.examUserAgent},
        {"aesKey", s.aesKey},
        {"aesIV", s.aesIV},
        {"requiredProfileIdentifier", s.requiredProfileIdentifier},
        {"installedApplicationPath", s.installedApplicationPath},
        {"profileToolPath", s.profileToolPath},
        {"allowedHosts", s.allowedHosts},
        {"allowUnguardedSession", s.allowUnguardedSession},
    };
}

// The sample with "# " taken away in front of every "key=value" line.
std::string uncommented(const std::string& text)
{
    std::istringstream lines(text);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        // A line is a commented setting when it starts with "# ", holds '=', and has no space
        // after the marker before the '='; for "# aesIV=123" the next space is npos, which is
        // greater, so it is uncommented, while prose like "# Set the key=..." has a space before
        // '=' and stays.
        const bool settingLine = line.rfind("# ", 0) == 0 && line.find('=') != std::string::npos
            && line.find(' ', 2) > line.find('=');
        result += (settingLine ? line.substr(2) : line) + "\n";
    }
    return result;
}

// As shipped every setting line is commented out, so loading must give exactly the defaults.
TEST(SettingsSample, AsShippedLeavesEverySettingAtItsDefault)
{
    const auto loaded = SettingsLoader::load(samplePath().string());
    ASSERT_TRUE(loaded.settings) << loaded.error;
    EXPECT_EQ(fields(*loaded.settings), fields(Settings::defaults()));
}

TEST(SettingsSample, EveryKeyIsThereAndItsExampleIsAccepted)
{
    TempFolder temp;
    // The same sample with its example values switched on.
    const auto edited = writeFile(temp / "settings.ini", uncommented(readFile(samplePath())));
    const auto loaded = SettingsLoader::load(edited.string());
    ASSERT_TRUE(loaded.settings) << loaded.error;

    auto keyFile = Glib::KeyFile::create();
    keyFile->load_from_file(edited.string());
    // Each key of the defaults must appear in the sample as a setting line.
    for (const auto& [key, value] : fields(Settings::defaults()))
        EXPECT_TRUE(keyFile->has_key("Korvalis", key)) << key << " is missing from the sample";
    // Examples of a real deployment, not the demo service's values.
    EXPECT_EQ(loaded.settings->examServiceOrigin.rfind("https://", 0), 0u);
    // The sample's key must differ from the built-in one while keeping the required length.
    EXPECT_NE(loaded.settings->aesKey, Settings::defaults().aesKey);
    EXPECT_EQ(loaded.settings->aesKey.size(), 32u);
    EXPECT_EQ(loaded.settings->aesIV.size(), 16u);
}
}
