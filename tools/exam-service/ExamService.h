#pragma once

#include "ExamServiceOptions.h"
#include "GLibOwnership.h"
#include "HttpReply.h"
#include "VersionReply.h"

#include <cstdint>
#include <libsoup/soup.h>
#include <optional>
#include <string>

// The loopback exam service: answers the handful of addresses the browser
// visits during an exam, on 127.0.0.1 only.
class ExamService {
public:
    explicit ExamService(ExamServiceOptions options);
    ExamService(const ExamService&) = delete;
    ExamService& operator=(const ExamService&) = delete;

    // Starts listening on 127.0.0.1:port (0 picks a free port) and returns the
    // port actually bound, or nothing with error filled in.
    std::optional<std::uint16_t> listen(std::uint16_t port, std::string& error);

private:
    static void handleRequest(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                              gpointer self);
    // Sends the prepared reply only after the given time.
    static void holdBack(SoupServerMessage* message, int milliseconds);
    // Nothing means the message stays paused and is never answered.
    std::optional<HttpReply> route(SoupServerMessage* message, std::string_view path, GHashTable* query) const;

    HttpReply publicAddressEcho(SoupServerMessage* message) const;
    HttpReply loginPage(GHashTable* query) const;
    HttpReply token(GHashTable* query) const;
    HttpReply documentsPage(GHashTable* query) const;
    HttpReply attachment(GHashTable* query) const;

    ExamServiceOptions options_;
    VersionReply versionReply_;
    GRefPtr<SoupServer> server_;
    std::uint16_t port_ = 0;
};
