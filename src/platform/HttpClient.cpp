/*
 * Runs HTTP GETs through libsoup, either blocking with readWholeBody or asynchronously with get.
 * get gives each request its own session and moves it, the message, the cancellable and the
 * completion into a heap PendingGet. finishGet takes that PendingGet back and frees it. An address
 * libsoup cannot parse is still answered through MainQueue::post, so the completion never runs
 * inside the get call itself.
 */
#include "HttpClient.h"

#include "GLibOwnership.h"
#include "MainQueue.h"

#include <libsoup/soup.h>
#include <memory>

namespace HttpClient {
namespace {
std::string bodyText(GBytes* bytes)
{
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // g_bytes_get_data can return null for empty bytes; the empty literal with size 0 then gives
    // an empty body.
    return std::string(data ? data : "", size);
}

// A request under way; its completion callback owns it and frees it.
struct PendingGet {
    GRefPtr<SoupSession> session;
    GRefPtr<SoupMessage> message;
    GRefPtr<GCancellable> cancellable;
    std::function<void(Reply)> completion;
};

void finishGet(GObject* session, GAsyncResult* result, gpointer data)
{
    // Taking ownership first means the PendingGet is freed on every path out, including the
    // cancelled one.
    const std::unique_ptr<PendingGet> pending(static_cast<PendingGet*>(data));
    Reply reply;
    GUniqueOutPtr<GError> error;
    GUniquePtr<GBytes> bytes(soup_session_send_and_read_finish(SOUP_SESSION(session), result, error.outPtr()));
    // The finish call above has already run; a cancelled request ends here without calling the
    // completion.
    if (pending->cancellable && g_cancellable_is_cancelled(pending->cancellable.get()))
        return;
    reply.status = soup_message_get_status(pending->message.get());
    // Any status with a body counts as an answer here; unlike readWholeBody, a non-2xx status is
    // not turned into an error.
    if (bytes)
        reply.body = bodyText(bytes.get());
    else
        reply.error = error.message();
    pending->completion(std::move(reply));
}
}

Reply readWholeBody(const std::string& address)
{
    Reply reply;
    // A fresh session each call; it is destroyed when the function returns.
    auto session = adoptGRef(soup_session_new());
    auto message = adoptGRef(soup_message_new(SOUP_METHOD_GET, address.c_str()));
    if (!message) {
        reply.error = "not a valid address: " + address;
        return reply;
    }
    GUniqueOutPtr<GError> error;
    GUniquePtr<GBytes> bytes(soup_session_send_and_read(session.get(), message.get(), nullptr, error.outPtr()));
    reply.status = soup_message_get_status(message.get());
    if (!bytes) {
        reply.error = error.message();
        return reply;
    }
    // For example a 404 with a body still yields no body, only the error "the server answered
    // 404".
    if (!SOUP_STATUS_IS_SUCCESSFUL(reply.status)) {
        reply.error = "the server answered " + std::to_string(reply.status);
        return reply;
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    reply.body = std::string(data ? data : "", size);
    return reply;
}

void get(const std::string& address, GCancellable* cancellable, std::function<void(Reply)> completion)
{
    auto message = adoptGRef(soup_message_new(SOUP_METHOD_GET, address.c_str()));
    if (!message) {
        // Still answered later, so that callers see one order of events.
        MainQueue::post([address, cancellable = GRefPtr<GCancellable>(cancellable), completion = std::move(completion)] {
            // Cancelling between get and this posted task suppresses the completion, as on the
            // normal path.
            if (cancellable && g_cancellable_is_cancelled(cancellable.get()))
                return;
            Reply reply;
            reply.error = "not a valid address: " + address;
            completion(std::move(reply));
        });
        return;
    }
    // The PendingGet holds its own reference to the cancellable and keeps the session alive until
    // finishGet runs.
    auto* pending = new PendingGet{adoptGRef(soup_session_new()), std::move(message), GRefPtr<GCancellable>(cancellable),
                                   std::move(completion)};
    soup_session_send_and_read_async(pending->session.get(), pending->message.get(), G_PRIORITY_DEFAULT, cancellable,
                                     finishGet, pending);
}

}
