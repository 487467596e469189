/*
 * Builds the built-in settings: every service address points at the loopback exam service on
 * kDefaultExamServicePort, and the install paths come from build-time constants.
 */
#include "Settings.h"

#include "BuildPaths.h"

Settings Settings::defaults()
{
    const std::string loopback = "http://127.0.0.1:" + std::to_string(kDefaultExamServicePort);
    Settings settings;
    settings.examServiceOrigin = loopback;
    settings.clientKey = "467bb261-9abf-4b71-b81b-2a34a790d92d";
    // This is an address, not an origin, so it may carry the trailing slash that the origin fields
    // must not.
    settings.publicAddressEchoURL = loopback + "/";
    settings.versionConfigOrigin = loopback;
    settings.examUserAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                             "Chrome/120.0.0.0 Safari/537.36";
    // The demo service's key; a real deployment sets its own in settings.ini.
    settings.aesKey = "Kv7dQ2mX9pLs4TzR8wNc1YbH6gFj3UeA";
    settings.aesIV = "4821937560184273";
    settings.requiredProfileIdentifier = "BRAVINE.4635B5C8-921C-41E2-8CDF-A8D43F9911E7";
    settings.installedApplicationPath = KORVALIS_DEFAULT_INSTALL_PATH;
    settings.profileToolPath = KORVALIS_DEFAULT_PROFILE_TOOL;
    // Kept as text because SettingChecks::boolean checks the string; unguardedSessionAllowed reads
    // it.
    settings.allowUnguardedSession = "false";
    return settings;
}
