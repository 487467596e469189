#include "SettingsLoader.h"

#include "SettingChecks.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glib.h>
#include <glibmm/keyfile.h>
#include <glibmm/miscutils.h>
#include <vector>

namespace {
const char* const kGroup = "Korvalis";

// Every key of the [Korvalis] group, the field it fills and the form its
// value must have.
struct Field {
    const char* key;
    std::string Settings::*member;
    std::function<std::string(const std::string& key, const std::string& value)> check;
};

const std::vector<Field>& fields()
{
    using namespace SettingChecks;
    static const std::vector<Field> table = {
        {"examServiceOrigin", &Settings::examServiceOrigin, [](auto& k, auto& v) { return webAddress(k, v, true); }},
        {"clientKey", &Settings::clientKey, uuid},
        {"publicAddressEchoURL", &Settings::publicAddressEchoURL,
         [](auto& k, auto& v) { return webAddress(k, v, false); }},
        {"versionConfigOrigin", &Settings::versionConfigOrigin, [](auto& k, auto& v) { return webAddress(k, v, true); }},
        {"examUserAgent", &Settings::examUserAgent, plainText},
        {"aesKey", &Settings::aesKey, [](auto& k, auto& v) { return byteCount(k, v, 32); }},
        {"aesIV", &Settings::aesIV, [](auto& k, auto& v) { return decimalDigits(k, v, 16); }},
        {"requiredProfileIdentifier", &Settings::requiredProfileIdentifier, profileIdentifier},
        {"installedApplicationPath", &Settings::installedApplicationPath, removableFolder},
        {"profileToolPath", &Settings::profileToolPath, plainText},
        {"allowUnguardedSession", &Settings::allowUnguardedSession, boolean},
    };
    return table;
}

SettingsLoadResult failure(std::string error, const std::string& path)
{
    return {std::nullopt, std::move(error), path};
}
}

std::string SettingsLoader::validate(const Settings& settings)
{
    for (const auto& field : fields())
        if (auto problem = field.check(field.key, settings.*field.member); !problem.empty())
            return problem;
    return {};
}

SettingsLoadResult SettingsLoader::loadFile(const std::string& path)
{
    Settings settings = Settings::defaults();
    auto keyFile = Glib::KeyFile::create();
    try {
        keyFile->load_from_file(path);
    } catch (const Glib::Error& error) {
        return failure("settings: cannot read \"" + path + "\": " + error.what(), path);
    }
    // A file without the group, or with a misspelt key, would otherwise run
    // the exam on the built-in demo values without a word.
    if (!keyFile->has_group(kGroup))
        return failure("settings: \"" + path + "\" has no [" + kGroup + "] group", path);
    for (const auto& key : keyFile->get_keys(kGroup)) {
        const bool known = std::any_of(fields().begin(), fields().end(),
                                       [&](const Field& field) { return key.raw() == field.key; });
        if (!known)
            return failure(key.raw() + ": not a setting of the [" + kGroup + "] group in \"" + path + "\"", path);
    }
    for (const auto& field : fields()) {
        try {
            if (keyFile->has_key(kGroup, field.key))
                settings.*field.member = keyFile->get_string(kGroup, field.key);
        } catch (const Glib::Error& error) {
            return failure(std::string(field.key) + ": " + error.what(), path);
        }
    }
    if (auto problem = validate(settings); !problem.empty())
        return failure(problem, path);
    return {settings, {}, path};
}

SettingsLoadResult SettingsLoader::load(const std::optional<std::string>& explicitPath)
{
    // A file named explicitly must be there: silently falling back to
    // defaults would point the exam at the wrong service.
    if (explicitPath)
        return loadFile(*explicitPath);
    if (const char* fromEnvironment = g_getenv("KORVALIS_SETTINGS"); fromEnvironment && *fromEnvironment)
        return loadFile(fromEnvironment);

    const std::vector<std::string> candidates = {
        Glib::build_filename(Glib::get_user_config_dir(), "korvalis", "settings.ini"),
        "/etc/korvalis/settings.ini",
    };
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate))
            return loadFile(candidate);

    Settings settings = Settings::defaults();
    if (auto problem = validate(settings); !problem.empty())
        return failure(problem, {});
    return {settings, {}, {}};
}
