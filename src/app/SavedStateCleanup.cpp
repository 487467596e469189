/*
 * Empties and removes the saved-state folder, and reports each outcome through writeDiagnosticLine
 * instead of returning it. Both public functions stop with a line when the folder is absent, then
 * delete the visible entries. The ordinary removal lists the folder again with hidden entries
 * included and leaves it in place if anything remains. The forced removal clears the folder's
 * immutable flag and removes it whatever it still holds.
 */
#include "SavedStateCleanup.h"

#include "Diagnostics.h"
#include "FileSystem.h"

#include <string>

namespace SavedStateCleanup {
namespace {
void reportError(const std::string& description)
{
    writeDiagnosticLine("Error while deleting saved state directory: " + description);
}

// Step shared by both removals; false after a failure has been reported.
bool removeVisibleEntries(const std::filesystem::path& folder)
{
    const auto visible = FileSystem::list(folder, false);
    if (!visible.ok()) {
        reportError(visible.error);
        return false;
    }
    // The first failed removal ends the pass, so the entries after it stay in place.
    for (const auto& entry : visible.entries) {
        if (auto removed = FileSystem::remove(entry); !removed.ok) {
            reportError(removed.error);
            return false;
        }
    }
    return true;
}

bool reportMissing(const std::filesystem::path& folder)
{
    if (FileSystem::exists(folder))
        return false;
    writeDiagnosticLine("Saved state directory does not exist.");
    return true;
}

void removeFolder(const std::filesystem::path& folder)
{
    if (auto removed = FileSystem::remove(folder); !removed.ok) {
        reportError(removed.error);
        return;
    }
    writeDiagnosticLine("Saved state directory successfully deleted.");
}
}

void deleteSavedStateDirectory(const std::filesystem::path& folder)
{
    // reportMissing returns true once the folder is known to be gone and its line is written; the
    // short-circuit keeps removeVisibleEntries from running on a missing folder.
    if (reportMissing(folder) || !removeVisibleEntries(folder))
        return;
    const auto everything = FileSystem::list(folder, true);
    if (!everything.ok()) {
        reportError(everything.error);
        return;
    }
    if (!everything.entries.empty()) {
        writeDiagnosticLine("Klasör boş değil, tekrar deneyin.");
        return;
    }
    removeFolder(folder);
}

void forceDeleteSavedStateDirectory(const std::filesystem::path& folder)
{
    if (reportMissing(folder) || !removeVisibleEntries(folder))
        return;
    if (auto cleared = FileSystem::clearImmutable(folder); !cleared.ok) {
        reportError(cleared.error);
        return;
    }
    removeFolder(folder);
}
}
