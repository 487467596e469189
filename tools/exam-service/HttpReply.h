#pragma once

#include <glib.h>
#include <string>
#include <utility>
#include <vector>

// What one route answers: status, content type and body, sent as they are.
struct HttpReply {
    HttpReply(guint status, std::string contentType, std::string body)
        : status(status), contentType(std::move(contentType)), body(std::move(body))
    {
    }

    guint status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};
