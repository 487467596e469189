#pragma once

#include <filesystem>
#include <optional>

// The per-user folders the application works in, after the XDG base
// directory rules.
namespace UserFolders {
std::filesystem::path home();
// $XDG_STATE_HOME/com.marlowen.korvalis.savedState
std::filesystem::path savedStateDirectory();
// $XDG_CACHE_HOME; absent when no cache folder can be named.
std::optional<std::filesystem::path> cachesDirectory();
// The XDG download folder (else ~/Downloads), created when missing; absent
// when it cannot be created.
std::optional<std::filesystem::path> downloadsDirectory(std::string* error = nullptr);
}
