#include "WebEngine.h"

namespace {
struct RecordListDeleter {
    void operator()(GList* records) const { g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref)); }
};
using RecordList = std::unique_ptr<GList, RecordListDeleter>;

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
    RecordList records(webkit_website_data_manager_fetch_finish(manager, result, nullptr));
    for (GList* item = records.get(); item; item = item->next) {
        auto* record = static_cast<WebKitWebsiteData*>(item->data);
        GList single = {record, nullptr, nullptr};
        webkit_website_data_manager_remove(manager, webkit_website_data_get_types(record), &single, nullptr,
                                           ignoreRemoval, nullptr);
    }
}
}

WebEngine::WebEngine()
    : session_(adoptGObject(webkit_network_session_new_ephemeral()))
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
