#pragma once

#include <string>

// The forms a setting's value must have. Each check answers with the problem
// as "key: problem", or empty when the value has its form.
namespace SettingChecks {
// An origin or address the engine may be sent to: https anywhere, http only
// on this machine's loopback interface. An origin has no path, query or
// fragment.
std::string webAddress(const std::string& key, const std::string& value, bool originOnly);
// An absolute folder that is neither the root nor the home folder.
std::string removableFolder(const std::string& key, const std::string& value);
// A UUID in its 36-character form (8-4-4-4-12 hexadecimal digits).
std::string uuid(const std::string& key, const std::string& value);
// "BRAVINE." followed by a UUID written in uppercase.
std::string profileIdentifier(const std::string& key, const std::string& value);
// Exactly so many bytes.
std::string byteCount(const std::string& key, const std::string& value, std::size_t count);
// Exactly so many decimal digits.
std::string decimalDigits(const std::string& key, const std::string& value, std::size_t count);
// Not empty, and no control characters.
std::string plainText(const std::string& key, const std::string& value);
// "true" or "false", exactly.
std::string boolean(const std::string& key, const std::string& value);
// A list of allowed hosts as AllowedHosts reads it; empty is a list too.
std::string hostList(const std::string& key, const std::string& value);
}
