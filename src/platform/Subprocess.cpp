#include "Subprocess.h"

#include "GLibOwnership.h"

#include <csignal>
#include <unistd.h>

namespace Subprocess {
namespace {
GUniquePtr<gchar*> makeArgv(const std::string& executable, const std::vector<std::string>& arguments)
{
    auto* argv = g_new0(char*, arguments.size() + 2);
    argv[0] = g_strdup(executable.c_str());
    for (std::size_t i = 0; i < arguments.size(); ++i)
        argv[i + 1] = g_strdup(arguments[i].c_str());
    return GUniquePtr<gchar*>(argv);
}

// Runs in the child between fork and exec: a process group of its own, so
// that stopping the run reaches whatever the child starts too.
void ownProcessGroup(gpointer)
{
    setpgid(0, 0);
}

// A private main context made the calling thread's default for one run: the
// asynchronous reading completes on it, whatever thread this is.
class ThreadDefaultContext {
public:
    ThreadDefaultContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_.get()); }
    ~ThreadDefaultContext() { g_main_context_pop_thread_default(context_.get()); }
    ThreadDefaultContext(const ThreadDefaultContext&) = delete;
    ThreadDefaultContext& operator=(const ThreadDefaultContext&) = delete;
    GMainContext* get() const { return context_.get(); }

private:
    GUniquePtr<GMainContext> context_;
};

struct Reading {
    GCancellable* stop = nullptr;
    bool done = false;
    bool timedOut = false;
    GUniquePtr<GBytes> bytes;
    GUniqueOutPtr<GError> error;
};

void readingDone(GObject* process, GAsyncResult* result, gpointer data)
{
    auto* reading = static_cast<Reading*>(data);
    GBytes* rawBytes = nullptr;
    g_subprocess_communicate_finish(G_SUBPROCESS(process), result, &rawBytes, nullptr, reading->error.outPtr());
    reading->bytes.reset(rawBytes);
    reading->done = true;
}

gboolean timeLimitReached(gpointer data)
{
    auto* reading = static_cast<Reading*>(data);
    reading->timedOut = true;
    g_cancellable_cancel(reading->stop);
    return G_SOURCE_REMOVE;
}

void cancelReading(GCancellable*, gpointer reading)
{
    g_cancellable_cancel(G_CANCELLABLE(reading));
}

std::string describeStop(const std::string& executable, const RunOptions& options, bool timedOut)
{
    if (!timedOut)
        return executable + " was stopped: the run was cancelled";
    const auto milliseconds = options.timeLimit->count();
    const auto limit = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " seconds"
                                                : std::to_string(milliseconds) + " milliseconds";
    return executable + " gave no answer within " + limit + " and was stopped";
}
}

Output runAndRead(const std::string& executable, const std::vector<std::string>& arguments, const RunOptions& options)
{
    Output output;
    auto argv = makeArgv(executable, arguments);
    auto launcher = adoptGRef(g_subprocess_launcher_new(
        static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDIN_INHERIT)));
    g_subprocess_launcher_set_child_setup(launcher.get(), ownProcessGroup, nullptr, nullptr);
    GUniqueOutPtr<GError> error;
    auto process = adoptGRef(g_subprocess_launcher_spawnv(launcher.get(), argv.get(), error.outPtr()));
    if (!process) {
        output.launchError = error.message();
        return output;
    }
    output.launched = true;
    // The child leads its own group. GLib forgets its id once it has been
    // reaped, which a tool that answers at once can be already; the group is
    // then unknown, and a stop can only end the reading.
    const char* identifier = g_subprocess_get_identifier(process.get());
    const pid_t group = identifier ? static_cast<pid_t>(g_ascii_strtoll(identifier, nullptr, 10)) : 0;

    ThreadDefaultContext context;
    auto stopReading = adoptGRef(g_cancellable_new());
    Reading reading;
    reading.stop = stopReading.get();
    gulong cancelHandler = 0;
    if (options.cancellable)
        cancelHandler = g_cancellable_connect(options.cancellable, G_CALLBACK(cancelReading), stopReading.get(), nullptr);
    GUniquePtr<GSource> timer;
    if (options.timeLimit) {
        timer.reset(g_timeout_source_new(static_cast<guint>(options.timeLimit->count())));
        g_source_set_callback(timer.get(), timeLimitReached, &reading, nullptr);
        g_source_attach(timer.get(), context.get());
    }

    // Reads stdout to its end and waits for the child, or stops at the
    // first of the time limit and the caller's cancellation.
    g_subprocess_communicate_async(process.get(), nullptr, stopReading.get(), readingDone, &reading);
    while (!reading.done)
        g_main_context_iteration(context.get(), TRUE);

    if (timer)
        g_source_destroy(timer.get());
    if (cancelHandler)
        g_cancellable_disconnect(options.cancellable, cancelHandler);

    if (reading.error) {
        output.timedOut = reading.timedOut;
        output.cancelled = !reading.timedOut && g_cancellable_is_cancelled(stopReading.get());
        if (output.timedOut || output.cancelled) {
            // The whole group: a tool that is a script may be waiting on a
            // child of its own.
            if (group > 0)
                ::kill(-group, SIGKILL);
            g_subprocess_wait(process.get(), nullptr, nullptr);
            output.launchError = describeStop(executable, options, output.timedOut);
            return output;
        }
    }
    if (reading.bytes) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(reading.bytes.get(), &size));
        output.standardOutput.assign(data ? data : "", size);
    }
    // communicate() has waited for the child; without a read error its
    // status is known.
    if (!reading.error && g_subprocess_get_if_exited(process.get()))
        output.exitStatus = g_subprocess_get_exit_status(process.get());
    return output;
}

std::optional<std::string> launchDetached(const std::string& executable, const std::vector<std::string>& arguments)
{
    auto argv = makeArgv(executable, arguments);
    GUniqueOutPtr<GError> error;
    auto process = adoptGRef(g_subprocess_newv(argv.get(), G_SUBPROCESS_FLAGS_NONE, error.outPtr()));
    if (!process)
        return std::string(error.message());
    // GIO reaps the child when it exits; dropping our reference does not
    // stop it.
    return std::nullopt;
}

}
