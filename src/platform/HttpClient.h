#pragma once

#include <functional>
#include <gio/gio.h>
#include <optional>
#include <string>

// Plain GETs over libsoup, with the session's defaults.
namespace HttpClient {

struct Reply {
    std::optional<std::string> body; // absent when the request failed
    std::string error;               // why it failed
    unsigned status = 0;
};

// Blocks the calling thread until the whole body has been read.
Reply readWholeBody(const std::string& address);

// Starts a GET and returns at once. The completion runs later, exactly once,
// on the main context of the calling thread (call it on the main thread),
// unless the caller cancels first: then it never runs, so a caller that goes
// cancels and is never called back.
// Whatever the status, an answer yields its body, possibly empty; only a failed
// request leaves the body absent, with the error's text. libsoup always reports
// a failure with an error, so an absent body with an empty error text only
// means that the request ended without either.
void get(const std::string& address, GCancellable* cancellable, std::function<void(Reply)> completion);

}
