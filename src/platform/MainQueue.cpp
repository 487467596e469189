#include "MainQueue.h"

#include <glib.h>
#include <memory>

namespace MainQueue {
namespace {
using Task = std::function<void()>;

gboolean runOnce(gpointer data)
{
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void destroyTask(gpointer data)
{
    delete static_cast<Task*>(data);
}

// The source owns the heap copy of the task and frees it when it is done.
void attach(GSource* source, Task task)
{
    g_source_set_callback(source, runOnce, new Task(std::move(task)), destroyTask);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}
}

void post(Task task)
{
    attach(g_idle_source_new(), std::move(task));
}

}
