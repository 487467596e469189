#pragma once

#include <filesystem>

// Removal of the application's saved-state folder (where the restore counter
// lives too). Both write their outcome as diagnostic lines and never fail
// outward.
namespace SavedStateCleanup {
// Removes the visible entries, then the folder only if nothing (hidden
// entries included) is left in it.
void deleteSavedStateDirectory(const std::filesystem::path& folder);
// Removes the visible entries one by one, then the folder whatever it holds.
void forceDeleteSavedStateDirectory(const std::filesystem::path& folder);
}
