#pragma once

#include "BuildKind.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the application knows about itself: its identifier, version and data
// files. Tests construct one without a version to stand for a build that
// carries none.
class BundleInfo {
public:
    static constexpr const char* kBundleIdentifier = "com.marlowen.korvalis";

    // The compiled-in project version.
    static BundleInfo current();
    explicit BundleInfo(std::optional<std::string> shortVersionString)
        : shortVersionString_(std::move(shortVersionString))
    {
    }

    const std::optional<std::string>& shortVersionString() const { return shortVersionString_; }

    // A data file by name: $KORVALIS_DATA_DIR, else the installed data
    // folder, else the source tree's resources/ (for runs from the build
    // tree). The packaged build looks in the installed data folder only.
    static std::optional<std::filesystem::path> resourcePath(const std::string& name);
    // Where a kind of build looks for data files, in order.
    static std::vector<std::filesystem::path> resourceFolders(BuildKind kind);

private:
    std::optional<std::string> shortVersionString_;
};
