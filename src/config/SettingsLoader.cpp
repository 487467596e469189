#include "SettingsLoader.h"

#include <filesystem>
#include <glib.h>
#include <glibmm/keyfile.h>
#include <glibmm/miscutils.h>
#include <memory>
#include <utility>
#include <vector>

namespace {
const char* const kGroup = "Korvalis";

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

bool isLoopbackHost(const std::string& host)
{
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    if (!g_hostname_is_ip_address(host.c_str()))
        return false;
    return host.rfind("127.", 0) == 0;
}

// An origin or address the engine may be sent to: https anywhere, http only
// on this machine's loopback interface.
std::string checkWebAddress(const std::string& key, const std::string& value, bool originOnly)
{
    GError* rawError = nullptr;
    std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(value.c_str(), G_URI_FLAGS_NONE, &rawError));
    if (!uri) {
        g_clear_error(&rawError);
        return key + ": not a valid address: \"" + value + "\"";
    }
    const std::string scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    if (!host || !*host)
        return key + ": the address has no host: \"" + value + "\"";
    if (scheme == "http") {
        if (!isLoopbackHost(host))
            return key + ": plain http is allowed only for loopback hosts, use https: \"" + value + "\"";
    } else if (scheme != "https") {
        return key + ": must be an https address: \"" + value + "\"";
    }
    if (originOnly) {
        const std::string path = g_uri_get_path(uri.get());
        if (!path.empty() || g_uri_get_query(uri.get()) || g_uri_get_fragment(uri.get()))
            return key + ": must be an origin (scheme and host, no path or trailing slash): \"" + value + "\"";
    }
    return {};
}

std::string checkInstalledApplicationPath(const std::string& value)
{
    const std::string key = "installedApplicationPath";
    if (value.empty())
        return key + ": is empty";
    const std::filesystem::path path(value);
    if (!path.is_absolute())
        return key + ": must be an absolute path: \"" + value + "\"";
    const auto normal = path.lexically_normal();
    const auto withoutSlash = [](std::filesystem::path p) {
        auto text = p.string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    };
    if (withoutSlash(normal) == "/")
        return key + ": refusing the root folder \"" + value + "\"";
    const auto home = std::filesystem::path(Glib::get_home_dir()).lexically_normal();
    if (withoutSlash(normal) == withoutSlash(home))
        return key + ": refusing the home folder \"" + value + "\"";
    return {};
}
}

std::string SettingsLoader::validate(const Settings& settings)
{
    const std::vector<std::pair<std::string, std::string>> origins = {
        {"examServiceOrigin", settings.examServiceOrigin},
        {"versionConfigOrigin", settings.versionConfigOrigin},
    };
    for (const auto& [key, value] : origins)
        if (auto problem = checkWebAddress(key, value, true); !problem.empty())
            return problem;
    if (auto problem = checkWebAddress("publicAddressEchoURL", settings.publicAddressEchoURL, false);
        !problem.empty())
        return problem;
    if (auto problem = checkInstalledApplicationPath(settings.installedApplicationPath); !problem.empty())
        return problem;
    if (settings.profileToolPath.empty())
        return "profileToolPath: is empty";
    return {};
}

SettingsLoadResult SettingsLoader::loadFile(const std::string& path)
{
    Settings settings = Settings::defaults();
    auto keyFile = Glib::KeyFile::create();
    try {
        keyFile->load_from_file(path);
    } catch (const Glib::Error& error) {
        return {std::nullopt, "settings: cannot read \"" + path + "\": " + error.what(), path};
    }

    const std::vector<std::pair<const char*, std::string*>> fields = {
        {"examServiceOrigin", &settings.examServiceOrigin},
        {"clientKey", &settings.clientKey},
        {"publicAddressEchoURL", &settings.publicAddressEchoURL},
        {"versionConfigOrigin", &settings.versionConfigOrigin},
        {"examUserAgent", &settings.examUserAgent},
        {"aesKey", &settings.aesKey},
        {"aesIV", &settings.aesIV},
        {"requiredProfileIdentifier", &settings.requiredProfileIdentifier},
        {"installedApplicationPath", &settings.installedApplicationPath},
        {"profileToolPath", &settings.profileToolPath},
    };
    if (keyFile->has_group(kGroup)) {
        for (const auto& [key, field] : fields) {
            try {
                if (keyFile->has_key(kGroup, key))
                    *field = keyFile->get_string(kGroup, key);
            } catch (const Glib::Error& error) {
                return {std::nullopt, std::string(key) + ": " + error.what(), path};
            }
        }
    }
    if (auto problem = validate(settings); !problem.empty())
        return {std::nullopt, problem, path};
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
        return {std::nullopt, problem, {}};
    return {settings, {}, {}};
}
