#include "ExamService.h"

#include "ExamPages.h"
#include "IdentityToken.h"

#include <iostream>
#include <utility>

namespace {
constexpr const char* kHTML = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kRulesText = "Sınav kuralları\nSınav süresi 60 dakikadır.\n";
// Keeps a mistyped benchmark size from asking the page for gigabytes.
constexpr guint64 kLargestDocument = 1024ull * 1024 * 1024;

std::optional<std::string> queryValue(GHashTable* query, const char* name)
{
    if (!query)
        return std::nullopt;
    const auto* value = static_cast<const char*>(g_hash_table_lookup(query, name));
    if (!value)
        return std::nullopt;
    return std::string(value);
}

HttpReply notFound()
{
    return HttpReply {404, kText, "not found\n"};
}

// The request as it was asked for, so a test reading the log sees exactly
// which address the browser loaded.
std::string requestTarget(SoupServerMessage* message)
{
    GUri* uri = soup_server_message_get_uri(message);
    std::string target = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri))
        target += std::string("?") + query;
    return target;
}

void logRequest(SoupServerMessage* message, const std::string& outcome)
{
    // One write per line so lines from a burst of requests never interleave.
    const std::string line = std::string(soup_server_message_get_method(message)) + " " + requestTarget(message) + " "
        + outcome + "\n";
    std::cerr << line << std::flush;
}
}

ExamService::ExamService(ExamServiceOptions options)
    : options_(std::move(options))
    , versionReply_(options_)
    , server_(static_cast<SoupServer*>(g_object_new(SOUP_TYPE_SERVER, "server-header", "korvalis-exam-service", nullptr)))
{
    // One handler for everything: routing here keeps unknown paths a plain 404
    // instead of falling through libsoup's prefix matching.
    soup_server_add_handler(server_.get(), nullptr, &ExamService::handleRequest, this, nullptr);
}

std::optional<std::uint16_t> ExamService::listen(std::uint16_t port, std::string& error)
{
    // An explicit 127.0.0.1 address, never a wildcard: the service must not be
    // reachable from anywhere but this machine.
    const GRefPtr<GSocketAddress> address = adoptGRef(g_inet_socket_address_new_from_string("127.0.0.1", port));
    g_autoptr(GError) listenError = nullptr;
    if (!soup_server_listen(server_.get(), address.get(), static_cast<SoupServerListenOptions>(0), &listenError)) {
        error = listenError->message;
        return std::nullopt;
    }

    const GUniqueList<GUri, GSList> uris(soup_server_get_uris(server_.get()));
    if (uris.get())
        port_ = static_cast<std::uint16_t>(g_uri_get_port(*uris.begin()));
    if (!port_) {
        error = "the server reports no listening address";
        return std::nullopt;
    }
    return port_;
}

void ExamService::handleRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                                gpointer self)
{
    const auto* service = static_cast<const ExamService*>(self);
    const std::string_view method = soup_server_message_get_method(message);

    std::optional<HttpReply> reply;
    if (method == SOUP_METHOD_GET || method == SOUP_METHOD_HEAD) {
        reply = service->route(message, path, query);
    } else {
        reply = HttpReply {405, kText, "only GET is served\n"};
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET, HEAD");
    }

    if (!reply) {
        soup_server_message_pause(message);
        logRequest(message, "paused");
        return;
    }
    soup_server_message_set_status(message, reply->status, nullptr);
    for (const auto& [name, value] : reply->headers)
        soup_message_headers_append(soup_server_message_get_response_headers(message), name.c_str(), value.c_str());
    soup_server_message_set_response(message, reply->contentType.c_str(), SOUP_MEMORY_COPY, reply->body.data(),
                                     reply->body.size());
    logRequest(message, std::to_string(reply->status));
    if (std::string_view(path) == "/login/login" && service->options_.loginDelayMs > 0)
        holdBack(message, service->options_.loginDelayMs);
}

void ExamService::holdBack(SoupServerMessage* message, int milliseconds)
{
    // The reply is ready; it leaves only when the timer lets it go. The timer
    // keeps its own reference to the message.
    soup_server_message_pause(message);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds),
        [](gpointer data) {
            soup_server_message_unpause(static_cast<SoupServerMessage*>(data));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(message), g_object_unref);
}

std::optional<HttpReply> ExamService::route(SoupServerMessage* message, std::string_view path, GHashTable* query) const
{
    if (path == "/api/v1/identity/version/config")
        return versionReply_.reply(port_);
    if (path == "/")
        return publicAddressEcho(message);
    if (path == "/login/login")
        return loginPage(query);
    if (path == "/token")
        return token(query);
    if (path == "/started/intro")
        return HttpReply {200, kHTML, ExamPages::intro(options_.walkMs)};
    if (path.starts_with("/exam/playvideo/") && path.size() > std::string_view("/exam/playvideo/").size())
        return HttpReply {200, kHTML, ExamPages::video(true, options_.walkMs)};
    if (path == "/exam/finished")
        return HttpReply {200, kHTML, ExamPages::finished()};
    if (path == "/exam/answers")
        return HttpReply {200, kHTML, ExamPages::answerSheet()};
    if (path == "/exam/novideo")
        return HttpReply {200, kHTML, ExamPages::video(false, std::nullopt)};
    if (path == "/exam/documents")
        return documentsPage(query);
    if (path == "/exam/files/sinav-kurallari.txt")
        return HttpReply {200, kText, kRulesText};
    if (path == "/exam/attachment")
        return attachment(query);
    if (path == "/download/korvalis.deb")
        return HttpReply {200, kText, "korvalis update"};
    return notFound();
}

HttpReply ExamService::publicAddressEcho(SoupServerMessage* message) const
{
    if (options_.echoReply)
        return HttpReply {200, kText, *options_.echoReply};
    const char* host = soup_server_message_get_remote_host(message);
    return HttpReply {200, kText, std::string(host ? host : "") + "\n"};
}

HttpReply ExamService::loginPage(GHashTable* query) const
{
    // The key was checked at start-up, so a token can always be made here.
    const std::string token = IdentityToken::make(options_.identity, options_.aesKey, options_.aesIV).value_or("");
    const std::string introTarget = "/started/intro?hash=" + IdentityToken::forQuery(token);
    if (options_.loginRedirect) {
        HttpReply redirect {302, kText, "redirect\n"};
        redirect.headers.emplace_back("Location", *options_.loginRedirect);
        redirect.headers.emplace_back("Set-Cookie", "examSession=" + token.substr(0, 16) + "; Path=/; HttpOnly");
        return redirect;
    }
    // auto=1 goes on at once, for tests; --walk goes on after a while.
    const auto goOnAfter = queryValue(query, "auto") == "1" ? std::optional(0) : options_.walkMs;
    HttpReply reply {200, kHTML,
                     ExamPages::login(queryValue(query, "param").value_or(""), introTarget, goOnAfter,
                                      options_.loadBeacon)};
    // A signed-in exam service keeps a session cookie: what the browser must
    // not leave behind.
    reply.headers.emplace_back("Set-Cookie", "examSession=" + token.substr(0, 16) + "; Path=/; HttpOnly");
    return reply;
}

HttpReply ExamService::token(GHashTable* query) const
{
    const auto identity = queryValue(query, "identity");
    if (!identity)
        return HttpReply {400, kText, "identity missing\n"};
    const auto token = IdentityToken::make(*identity, options_.aesKey, options_.aesIV);
    if (!token)
        return HttpReply {500, kText, "token could not be made\n"};
    return HttpReply {200, kText, *token};
}

HttpReply ExamService::attachment(GHashTable* query) const
{
    // A document sent for saving rather than showing: plain text (a type the
    // browser could show) or an archive (one it cannot).
    const bool archive = queryValue(query, "type") == "zip";
    HttpReply reply = archive ? HttpReply {200, "application/zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')}
                              : HttpReply {200, kText, kRulesText};
    reply.headers.emplace_back("Content-Disposition",
                               std::string("attachment; filename=\"") + (archive ? "belgeler.zip" : "sinav-kurallari.txt") + "\"");
    return reply;
}

HttpReply ExamService::documentsPage(GHashTable* query) const
{
    std::optional<std::size_t> pdfSize;
    if (const auto sizeText = queryValue(query, "size")) {
        guint64 size = 0;
        if (!g_ascii_string_to_unsigned(sizeText->c_str(), 10, 1, kLargestDocument, &size, nullptr))
            return HttpReply {400, kText, "size must be a whole number of bytes between 1 and 1 GiB\n"};
        pdfSize = static_cast<std::size_t>(size);
    }
    return HttpReply {200, kHTML, ExamPages::documents(pdfSize, options_.walkMs)};
}
