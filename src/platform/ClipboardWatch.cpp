#include "ClipboardWatch.h"

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>
#include <glibmm/main.h>

namespace {
// Whether another application holds it with something in it. Emptied, it
// has no owner, or it is ours.
bool heldByAnother(GdkClipboard* clipboard)
{
    if (gdk_clipboard_is_local(clipboard))
        return false;
    GdkContentFormats* formats = gdk_clipboard_get_formats(clipboard);
    gsize types = 0;
    gsize mimeTypes = 0;
    gdk_content_formats_get_gtypes(formats, &types);
    gdk_content_formats_get_mime_types(formats, &mimeTypes);
    return types + mimeTypes > 0;
}

std::vector<Glib::RefPtr<Gdk::Clipboard>> clipboards()
{
    auto display = Gdk::Display::get_default();
    if (!display)
        return {};
    return {display->get_clipboard(), display->get_primary_clipboard()};
}
}

ClipboardWatch::ClipboardWatch(std::function<void()> takenByAnotherApplication)
    : callback_(std::move(takenByAnotherApplication))
{
    auto both = clipboards();
    if (both.empty())
        return;
    const auto watch = [this](const Glib::RefPtr<Gdk::Clipboard>& clipboard) {
        return clipboard->signal_changed().connect([this, clipboard = clipboard.get()] {
            // Not from inside the change: taking the clipboard back asks the
            // display server for the time and waits for its answer.
            if (heldByAnother(clipboard->gobj()) && !pendingCall_.connected())
                pendingCall_ = Glib::signal_idle().connect([this] {
                    callback_();
                    return false;
                });
        });
    };
    clipboardChanged_ = watch(both[0]);
    primaryChanged_ = watch(both[1]);
}

void ClipboardWatch::emptyBoth()
{
    for (const auto& clipboard : clipboards())
        gdk_clipboard_set_content(clipboard->gobj(), nullptr);
}
