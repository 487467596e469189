#pragma once

#include <optional>
#include <string>

// A configuration profile: a property list (XML or binary) whose root
// dictionary names the profile with a string PayloadIdentifier.
namespace ProfileDocument {

struct ReadResult {
    std::optional<std::string> payloadIdentifier; // absent when it is not a profile
    std::string error; // why not
};
ReadResult read(const std::string& bytes);

}
