#pragma once

#include <filesystem>

// The desktop's file viewer.
namespace Workspace {
// Shows the file's folder with the file selected, through the desktop's
// FileManager1 service, or opens the folder with xdg-open when no file
// manager answers. Returns at once; failures are written as diagnostic lines.
void activateFileViewerSelecting(const std::filesystem::path& file);
}
