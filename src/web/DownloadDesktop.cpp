/*
 * Assembles the standard download desktop: the shared alert presenter, the user's Downloads folder
 * and the file viewer.
 */
#include "DownloadDesktop.h"

#include "UserFolders.h"
#include "Workspace.h"

DownloadDesktop DownloadDesktop::standard(std::shared_ptr<AlertPresenter> alerts)
{
    return DownloadDesktop {std::move(alerts), UserFolders::downloadsDirectory, Workspace::activateFileViewerSelecting};
}
