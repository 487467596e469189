#pragma once

#include "GLibOwnership.h"

#include <webkit/webkit.h>

// The web engine's side of the run: one ephemeral network session that every
// engine view of the run shares. Being ephemeral, it writes no cookies,
// records or caches to disk, even if the process is killed; what it holds in
// memory is still cleared at termination.
class WebEngine {
public:
    WebEngine();

    WebKitNetworkSession* networkSession() const { return session_.get(); }
    WebKitWebsiteDataManager* websiteDataManager() const;
    WebKitCookieManager* cookieManager() const;

    // Removes every cookie of the session; returns once the request is made.
    void removeAllCookies() const;
    // Fetches every website data record and asks for each one's own data types
    // to be removed. Nothing waits for the removals.
    void removeAllWebsiteData() const;

private:
    GRefPtr<WebKitNetworkSession> session_;
};
