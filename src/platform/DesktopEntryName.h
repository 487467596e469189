#pragma once

#include <optional>
#include <string>

// The Name of the installed desktop entry <applicationId>.desktop, in the
// user's language, found where the desktop finds it (XDG data folders).
std::optional<std::string> desktopEntryName(const std::string& applicationId);
