#pragma once

#include "ExamServiceOptions.h"
#include "HttpReply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Answers of the version configuration endpoint, one per reply mode.
class VersionReply {
public:
    explicit VersionReply(const ExamServiceOptions& options);

    // Nothing means "do not answer at all" (the hang mode). The port goes into
    // the download address so it points back at this very service.
    std::optional<HttpReply> reply(std::uint16_t port) const;

    // One release ahead of version: its last number counts up (1.0.9 → 1.0.10).
    static std::string nextVersion(std::string_view version);

private:
    HttpReply versionConfig(const std::string& version, std::uint16_t port) const;
    HttpReply fileContents() const;

    VersionReplyMode mode_;
    std::string file_;
    std::string currentVersion_;
    std::optional<std::string> requiredVersion_;
};
