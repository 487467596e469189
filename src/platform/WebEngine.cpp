/*
 * Holds one ephemeral WebKit network session and clears its data without waiting. Cookies go in a
 * single clear request; all website data is first fetched, then removeFetchedRecords issues one
 * removal per record with that record's own data types. Every completion callback only finishes
 * its operation, passing no GError, so any failure is dropped.
 */
#include "WebEngine.h"

namespace {
void ignoreRemoval(GObject* source, GAsyncResult* result, gpointer)
{
    webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
}

void ignoreClear(GObject* source, GAsyncResult* result, gpointer)
{
    webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
}

void removeFetchedRecords(GObject* source, GAsyncResult* result, gpointer)
{
    auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
    const GUniqueList<WebKitWebsiteData> records(webkit_website_data_manager_fetch_finish(manager, result, nullptr));
    for (auto* record : records) {
        // A one-node list on the stack, so each removal names just this record.
        GList single = {record, nullptr, nullptr};
        webkit_website_data_manager_remove(manager, webkit_website_data_get_types(record), &single, nullptr,
                                           ignoreRemoval, nullptr);
    }
}
}

WebEngine::WebEngine()
    : session_(adoptGRef(webkit_network_session_new_ephemeral()))
{
}

WebKitWebsiteDataManager* WebEngine::websiteDataManager() const
{
    return webkit_network_session_get_website_data_manager(session_.get());
}

WebKitCookieManager* WebEngine::cookieManager() const
{
    return webkit_network_session_get_cookie_manager(session_.get());
}

void WebEngine::removeAllCookies() const
{
    // A time span of 0 means all data, however old.
    webkit_website_data_manager_clear(websiteDataManager(), WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr, ignoreClear,
                                      nullptr);
}

void WebEngine::removeAllWebsiteData() const
{
    // The async operations keep the manager alive until they complete.
    webkit_website_data_manager_fetch(websiteDataManager(), WEBKIT_WEBSITE_DATA_ALL, nullptr, removeFetchedRecords,
                                      nullptr);
}
