/*
 * Asks the desktop's file manager over the session bus to show a file selected, and opens its
 * folder with xdg-open when that fails. The path is copied to the heap and passed along as
 * callback data: sessionBusReady takes it back, then either falls back or hands it on to the
 * ShowItems call, whose reply handler frees it. No bus, no URI for the path or an error reply all
 * end in openFolder.
 */
#include "Workspace.h"

#include "Diagnostics.h"
#include "GLibOwnership.h"
#include "Subprocess.h"

#include <gio/gio.h>
#include <memory>
#include <string>

namespace Workspace {
namespace {
using File = std::unique_ptr<std::filesystem::path>;

void openFolder(const std::filesystem::path& file)
{
    // Opens the parent folder, not the file; a launch failure only becomes a diagnostic line.
    if (const auto error = Subprocess::launchDetached("xdg-open", {file.parent_path().string()}))
        writeDiagnosticLine("Klasör açılamadı: " + *error);
}

// data is the file, owned by the call chain and freed at its end.
void showItemsReplied(GObject* connection, GAsyncResult* result, gpointer data)
{
    // Takes back ownership of the path, so it is freed on return whatever the reply.
    const File file(static_cast<std::filesystem::path*>(data));
    GUniqueOutPtr<GError> error;
    const GUniquePtr<GVariant> reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, error.outPtr()));
    // An error reply, also when no service owns the name, falls back to the folder.
    if (!reply)
        openFolder(*file);
}

void sessionBusReady(GObject*, GAsyncResult* result, gpointer data)
{
    File file(static_cast<std::filesystem::path*>(data));
    GUniqueOutPtr<GError> error;
    const auto connection = adoptGRef(g_bus_get_finish(result, error.outPtr()));
    if (!connection) {
        openFolder(*file);
        return;
    }
    // GLib makes no URI from a relative path, and that also falls back.
    const GUniquePtr<gchar> uri(g_filename_to_uri(file->c_str(), nullptr, nullptr));
    if (!uri) {
        openFolder(*file);
        return;
    }
    // A null-terminated array for the ^as argument; the second argument is an empty startup id.
    const char* uris[] = {uri.get(), nullptr};
    // The call keeps the connection alive until it replies.
    g_dbus_connection_call(connection.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, showItemsReplied, file.release());
}
}

void activateFileViewerSelecting(const std::filesystem::path& file)
{
    // The copy belongs to sessionBusReady from here on.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, sessionBusReady, new std::filesystem::path(file));
}
}
