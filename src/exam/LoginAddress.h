#pragma once

#include "Settings.h"

#include <optional>
#include <string>

// The exam service's login address: origin, "/login/login?param=", the serial
// number ("Unknown" when there is none), "&xppKey=", the client key. Nothing
// is percent-encoded.
std::string makeLoginAddress(const Settings& settings, const std::optional<std::string>& serialNumber);

// The same address for the log: the client key is a secret, so all but its
// last four characters are masked.
std::string loginAddressForLog(const std::string& loginAddress);
