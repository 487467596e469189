#pragma once

#include "Settings.h"

#include <optional>
#include <string>

// Finds the settings file (--settings, $KORVALIS_SETTINGS,
// $XDG_CONFIG_HOME/korvalis/settings.ini, /etc/korvalis/settings.ini), reads
// the [Korvalis] group over the built-in defaults and checks every value the
// application cannot work with.
struct SettingsLoadResult {
    std::optional<Settings> settings;
    // "key: problem" when settings is empty.
    std::string error;
    // The file the values came from; empty for built-in defaults.
    std::string sourcePath;
};

class SettingsLoader {
public:
    static SettingsLoadResult load(const std::optional<std::string>& explicitPath);
    static SettingsLoadResult loadFile(const std::string& path);
    // The first problem found, as "key: problem", or empty.
    static std::string validate(const Settings& settings);
};
