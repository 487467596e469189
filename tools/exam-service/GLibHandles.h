#pragma once

#include <glib-object.h>
#include <glib.h>
#include <memory>

// Owning handles for the few GLib resources the service keeps beyond one
// scope; short-lived locals use g_autoptr / g_autofree instead.

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <typename T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref>;

struct GMainLoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};

using GMainLoopHandle = std::unique_ptr<GMainLoop, GMainLoopUnref>;

struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};

using GCharHandle = std::unique_ptr<char, GFreeDeleter>;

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
    explicit GSourceHandle(guint id) : m_id(id) {}
    ~GSourceHandle()
    {
        if (m_id)
            g_source_remove(m_id);
    }
    GSourceHandle(const GSourceHandle&) = delete;
    GSourceHandle& operator=(const GSourceHandle&) = delete;

private:
    guint m_id;
};
