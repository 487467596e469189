#pragma once

#include <functional>
#include <optional>
#include <string>

// Plain GETs over libsoup, with the session's defaults.
namespace HttpClient {

struct Reply {
    std::optional<std::string> body; // absent when the request failed
    std::string error;               // why it failed
    unsigned status = 0;
};

// Blocks the calling thread until the whole body has been read.
Reply readWholeBody(const std::string& address);

}
