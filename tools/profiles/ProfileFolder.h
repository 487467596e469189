#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The folder of installed configuration profiles, one property-list file
// each, named after the profile's identifier.
class ProfileFolder {
public:
    static constexpr const char* kDefaultPath = "/etc/korvalis/profiles";

    // $KORVALIS_PROFILE_DIR when set in the development build (tests, the
    // demo), else the default.
    static ProfileFolder fromEnvironment();
    explicit ProfileFolder(std::filesystem::path path) : path_(std::move(path)) { }

    struct Listing {
        std::vector<std::string> identifiers; // in file-name order
        std::optional<std::string> error; // the folder could not be read
    };
    // A missing folder holds no profiles; files that are not profiles are
    // passed over.
    Listing installedIdentifiers() const;

    struct InstallResult {
        std::filesystem::path installedFile; // empty on failure
        std::string identifier;
        std::string error;
    };
    // Copies the profile in, replacing an installed one with the same
    // identifier. The folder is created when missing.
    InstallResult install(const std::filesystem::path& profileFile) const;

    // The file an identifier is stored under: only letters, digits, '.' and
    // '-' are kept, everything else (and a leading '.') is written as _XX, so
    // no identifier names a path outside the folder and no two share a name.
    static std::optional<std::string> fileNameFor(const std::string& identifier);

private:
    std::filesystem::path path_;
};
