#pragma once

#include <optional>
#include <string>

// The two settings of the version-configuration reply that the gate uses.
struct AppData {
    // The required version; empty when the reply names none that can be used,
    // which lets every own version pass.
    std::string macVersion;
    // The download address of the new version, as the service sent it.
    std::optional<std::string> macDownload;

    bool operator==(const AppData&) const = default;
};
