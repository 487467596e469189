/*
 * Defines the deleters declared for libsoup and WebKit boxed types, here where their headers are
 * included; each one skips null.
 */
#include "GLibOwnership.h"

#include <libsoup/soup.h>
#include <webkit/webkit.h>

void GPtrDeleter<SoupCookie>::operator()(SoupCookie* cookie) const
{
    if (cookie)
        soup_cookie_free(cookie);
}

void GPtrDeleter<WebKitUserScript>::operator()(WebKitUserScript* script) const
{
    if (script)
        webkit_user_script_unref(script);
}

void GPtrDeleter<WebKitWebsiteData>::operator()(WebKitWebsiteData* record) const
{
    if (record)
        webkit_website_data_unref(record);
}
