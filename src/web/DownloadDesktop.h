#pragma once

#include "Alert.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What a document download needs from the desktop: where files go, how the
// candidate is told, and the file viewer. Each download keeps its own copy,
// so these stay valid for as long as a download needs them.
struct DownloadDesktop {
    std::shared_ptr<AlertPresenter> alerts;
    // The Downloads folder, created when missing; absent with the reason.
    std::function<std::optional<std::filesystem::path>(std::string* error)> downloadsFolder;
    std::function<void(const std::filesystem::path& file)> showInFileViewer;

    // The user's own Downloads folder and file viewer.
    static DownloadDesktop standard(std::shared_ptr<AlertPresenter> alerts);
};
