/*
 * Loads Settings from an INI key file that must contain the kGroup group, and validates them
 * through the fields() table, which ties each key to a Settings member and a SettingChecks
 * function. loadFile reads over the defaults, so absent keys keep their default values. An unknown
 * key, a missing group or any invalid value fails the whole load. The packaged build uses
 * loadAdministered, which refuses every user-supplied source and requires root-owned files. Other
 * builds use loadForDevelopment, which takes the first source it finds.
 */
#include "SettingsLoader.h"

#include "BuildKind.h"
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
    // The order sets which problem is reported: validate returns the first field in this order
    // that fails.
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
        {"allowedHosts", &Settings::allowedHosts, hostList},
    };
    return table;
}

SettingsLoadResult failure(std::string error, const std::string& path)
{
    // No settings, the error, and the file concerned, which is empty when none was read.
    return {std::nullopt, std::move(error), path};
}

std::string perUserSettingsFile()
{
    return Glib::build_filename(Glib::get_user_config_dir(), "korvalis", "settings.ini");
}

std::string refusedSource(const std::string& name)
{
    return name + ": not read by the packaged build, whose settings come only from "
        + AdministeredLookup::kSettingsFile;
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
        // Keys are matched exactly, so a key that differs only in letter case is refused as
        // unknown.
        const bool known = std::any_of(fields().begin(), fields().end(),
                                       [&](const Field& field) { return key.raw() == field.key; });
        if (!known)
            return failure(key.raw() + ": not a setting of the [" + kGroup + "] group in \"" + path + "\"", path);
    }
    for (const auto& field : fields()) {
        try {
            // A key that is present replaces the default. get_string can still throw, which fails
            // the load and names the key.
            if (keyFile->has_key(kGroup, field.key))
                settings.*field.member = keyFile->get_string(kGroup, field.key);
        } catch (const Glib::Error& error) {
            return failure(std::string(field.key) + ": " + error.what(), path);
        }
    }
    // Defaults are validated along with the values from the file, so a file that sets nothing must
    // still leave defaults that pass.
    if (auto problem = validate(settings); !problem.empty())
        return failure(problem, path);
    return {settings, {}, path};
}

AdministeredLookup AdministeredLookup::standard()
{
    return {RootOwnership::Tree {}, perUserSettingsFile()};
}

SettingsLoadResult SettingsLoader::load(const std::optional<std::string>& explicitPath)
{
    if constexpr (kBuildKind == BuildKind::Packaged)
        return loadAdministered(explicitPath, AdministeredLookup::standard());
    else
        return loadForDevelopment(explicitPath);
}

SettingsLoadResult SettingsLoader::loadAdministered(const std::optional<std::string>& explicitPath,
                                                    const AdministeredLookup& lookup)
{
    // Each of these is in the candidate's hands. Refused rather than passed
    // over, so that nobody believes a file of theirs is in force.
    if (explicitPath)
        return failure(refusedSource("--settings"), {});
    if (const char* fromEnvironment = g_getenv("KORVALIS_SETTINGS"); fromEnvironment && *fromEnvironment)
        return failure(refusedSource("KORVALIS_SETTINGS"), {});
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link at the per-user path counts as
    // present. An error from the status call leaves it counted as absent.
    if (std::filesystem::exists(std::filesystem::symlink_status(lookup.userSettingsFile, error)))
        return failure(refusedSource(lookup.userSettingsFile) + "; remove it", {});

    using RootOwnership::Expected;
    // The ownership walk looks up kSettingsFile inside lookup.tree, and the file is then read from
    // the same place under tree.root.
    if (auto problem = RootOwnership::problem(AdministeredLookup::kSettingsFile, Expected::File, lookup.tree);
        !problem.empty())
        return failure("settings: " + problem, {});
    const auto path = lookup.tree.root / std::filesystem::path(AdministeredLookup::kSettingsFile).relative_path();
    auto loaded = loadFile(path.string());
    if (!loaded.settings)
        return loaded;
    // The settings are already loaded here, so later ownership failures still report
    // loaded.sourcePath.
    if (auto problem = RootOwnership::problem(AdministeredLookup::kProfileFolder, Expected::Folder, lookup.tree);
        !problem.empty())
        return failure("profile folder: " + problem, loaded.sourcePath);
    // It lists the profiles for the checks, and "Profili Yükle" has an
    // administrator run it as root.
    if (auto problem = RootOwnership::problem(loaded.settings->profileToolPath, Expected::Executable, lookup.tree);
        !problem.empty())
        return failure("profileToolPath: " + problem, loaded.sourcePath);
    // Settings are returned only after all three ownership checks pass.
    return loaded;
}

SettingsLoadResult SettingsLoader::loadForDevelopment(const std::optional<std::string>& explicitPath)
{
    // A file named explicitly must be there: silently falling back to
    // defaults would point the exam at the wrong service.
    if (explicitPath)
        return loadFile(*explicitPath);
    if (const char* fromEnvironment = g_getenv("KORVALIS_SETTINGS"); fromEnvironment && *fromEnvironment)
        return loadFile(fromEnvironment);

    // The per-user file takes precedence over the system file, and neither is checked for
    // ownership here.
    const std::vector<std::string> candidates = {perUserSettingsFile(), AdministeredLookup::kSettingsFile};
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate))
            return loadFile(candidate);

    // With no file anywhere, the built-in defaults are used, still passed through validate.
    Settings settings = Settings::defaults();
    if (auto problem = validate(settings); !problem.empty())
        return failure(problem, {});
    return {settings, {}, {}};
}
