/*
 * Provides the gate's quit and uninstall actions. Quitting ends the application directly;
 * uninstalling asks through a modal alert, removes the folder only when it holds the program as a
 * regular file, and reports each outcome as a diagnostic line, not to the candidate.
 */
#include "Uninstall.h"

#include "Diagnostics.h"
#include "FileSystem.h"


namespace Uninstall {

void quitApplication(DesktopApplication& application)
{
    application.terminate();
}

void confirmUninstall(DesktopApplication& application, AlertPresenter& alerts,
                      const std::filesystem::path& installedApplication)
{
    const Alert confirmation{"Uygulamayı silmek istediğinize emin misiniz?", "Bu işlem geri alınamaz.",
                             Alert::Style::Warning, {"Evet", "Hayır"}, std::nullopt};
    // Only answer 0, the first button "Evet", goes on; "Hayır", dismissal or any other index
    // returns without ending.
    if (alerts.runModal(confirmation) != 0)
        return;
    uninstallApplication(installedApplication);
    // Ends even when removal failed, since uninstallApplication only writes a line.
    application.terminate();
}

bool isInstallation(const std::filesystem::path& folder)
{
    // The program itself, not a link to whatever: the setting may name any
    // folder, and only a Korvalis installation is ever removed.
    std::error_code error;
    // symlink_status does not follow links, so a link named korvalis reports symlink and fails; a
    // missing path gives not_found, also false.
    return std::filesystem::symlink_status(folder / "bin" / "korvalis", error).type()
        == std::filesystem::file_type::regular;
}

void uninstallApplication(const std::filesystem::path& installedApplication)
{
    if (!isInstallation(installedApplication)) {
        writeDiagnosticLine("Uygulama bulunamadı.");
        return;
    }
    if (auto removed = FileSystem::remove(installedApplication); !removed.ok) {
        writeDiagnosticLine("Uygulama silinirken hata oluştu: " + removed.fullDescription);
        return;
    }
    writeDiagnosticLine("Uygulama başarıyla silindi.");
}
}
