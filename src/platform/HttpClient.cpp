#include "HttpClient.h"

#include "GObjectPtr.h"

#include <libsoup/soup.h>

namespace HttpClient {

Reply readWholeBody(const std::string& address)
{
    Reply reply;
    auto session = adoptGObject(soup_session_new());
    auto message = adoptGObject(soup_message_new(SOUP_METHOD_GET, address.c_str()));
    if (!message) {
        reply.error = "not a valid address: " + address;
        return reply;
    }
    GErrorOut error;
    GBytesPtr bytes(soup_session_send_and_read(session.get(), message.get(), nullptr, error.out()));
    reply.status = soup_message_get_status(message.get());
    if (!bytes) {
        reply.error = error.message();
        return reply;
    }
    if (!SOUP_STATUS_IS_SUCCESSFUL(reply.status)) {
        reply.error = "the server answered " + std::to_string(reply.status);
        return reply;
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    reply.body = std::string(data ? data : "", size);
    return reply;
}

}
