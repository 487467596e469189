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
// Removes the installed application folder with everything in it. Writes one
// line and returns; never ends the application itself.
void uninstallApplication(const std::filesystem::path& installedApplication);
}
