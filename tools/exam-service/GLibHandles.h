#pragma once

#include <glib-object.h>
#include <glib.h>
#include <memory>

#include "GObjectPtr.h"

// Owning handles for the GLib resources the service keeps that the shared
// GObjectPtr.h does not cover.

struct GMainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

using GMainLoopHandle = std::unique_ptr<GMainLoop, GMainLoopUnref>;

// The list soup_server_get_uris() hands over: the list and every GUri in it.
struct GUriListFree {
    void operator()(GSList* list) const
    {
        for (GSList* item = list; item; item = item->next)
            g_uri_unref(static_cast<GUri*>(item->data));
        g_slist_free(list);
    }
};

using GUriListHandle = std::unique_ptr<GSList, GUriListFree>;

// A main-context source (here: a Unix signal watch) that is removed again when
// the handle goes away, so no callback outlives the data it points at.
class GSourceHandle {
public:
    explicit GSourceHandle(guint id) : id_(id) {}
    ~GSourceHandle()
    {
        if (id_)
            g_source_remove(id_);
    }
    GSourceHandle(const GSourceHandle&) = delete;
    GSourceHandle& operator=(const GSourceHandle&) = delete;

private:
    guint id_;
};
