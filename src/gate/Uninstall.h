#pragma once

#include "Alert.h"
#include "DesktopApplication.h"

#include <filesystem>

// Leaving the application, or removing its installed copy, from the gate.
namespace Uninstall {
// Ends the application at once; the termination hook runs.
void quitApplication(DesktopApplication& application);
// Asks first; on "Evet" removes the installed application and ends.
void confirmUninstall(DesktopApplication& application, AlertPresenter& alerts,
                      const std::filesystem::path& installedApplication);
// Whether the folder is a Korvalis installation: it holds bin/korvalis as a
// regular file.
bool isInstallation(const std::filesystem::path& folder);
// Removes the installed application folder with everything in it, when it
// is an installation; any other folder counts as no application there.
// Writes one line and returns; never ends the application itself.
void uninstallApplication(const std::filesystem::path& installedApplication);
}
