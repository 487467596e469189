#pragma once

#include "PageState.h"

#include <string_view>
#include <webkit/webkit.h>

// The scripts the exam pages get from outside: the context-menu block that
// every main-frame document carries, and on video pages the removal of the
// page's overlay and the measuring of its video area.
class PageScripts {
public:
    static const char* const kContextMenuBlocker;
    static const char* const kOverlayRemoval;
    static const char* const kVideoGeometry;

    // The per-update step: on a video page of a candidate whose identity is
    // known, queues the overlay removal (once per arrival on an address) and
    // the video measuring. Returns at once; the replies come later.
    static void run(std::string_view address, WebKitWebView* view, PageState& state);

    // Reply handling, on the main thread.
    static void handleOverlayRemoval(JSCValue* value);
    static void handleVideoGeometry(JSCValue* value, const GError* error, PageState& state);
};
