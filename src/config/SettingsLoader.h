#pragma once

#include "RootOwnership.h"
#include "Settings.h"

#include <optional>
#include <string>

// Finds the settings file, reads the [Korvalis] group over the built-in
// defaults and checks every value the application cannot work with.
//
// The development build looks at --settings, $KORVALIS_SETTINGS,
// $XDG_CONFIG_HOME/korvalis/settings.ini and /etc/korvalis/settings.ini, in
// this order, and runs on the defaults when there is none. The packaged build
// reads /etc/korvalis/settings.ini alone: it refuses the other three, and
// requires the file, the profile folder and the profile tool to be in root's
// hands (see RootOwnership).
struct SettingsLoadResult {
    std::optional<Settings> settings;
    // "key: problem" when settings is empty.
    std::string error;
    // The file the values came from; empty for built-in defaults.
    std::string sourcePath;
};

// Where the packaged build's policy lies.
struct AdministeredLookup {
    static constexpr const char* kSettingsFile = "/etc/korvalis/settings.ini";
    static constexpr const char* kProfileFolder = "/etc/korvalis/profiles";

    // The tree the two paths above and profileToolPath are looked up in.
    RootOwnership::Tree tree;
    // The file a user of the development build would configure it with.
    std::string userSettingsFile;

    // "/", trusting root alone, and this user's settings file.
    static AdministeredLookup standard();
};

class SettingsLoader {
public:
    // The lookup of the kind of build this is.
    static SettingsLoadResult load(const std::optional<std::string>& explicitPath);
    static SettingsLoadResult loadForDevelopment(const std::optional<std::string>& explicitPath);
    static SettingsLoadResult loadAdministered(const std::optional<std::string>& explicitPath,
                                               const AdministeredLookup& lookup);
    static SettingsLoadResult loadFile(const std::string& path);
    // The first problem found, as "key: problem", or empty.
    static std::string validate(const Settings& settings);
};
