/*
 * Checks that the engine's two cleanup calls empty the session's cookie store and its website
 * data. A web view on the engine's network session loads the exam service's login page, and a
 * script writes to local storage. Two helpers then count cookies and data records through WebKit's
 * asynchronous calls, each turning the main loop until its callback has stored a count. The test
 * requires one cookie and some data before removal, then polls each count until it reaches zero.
 */
#include "ChildProcess.h"
#include "GLibOwnership.h"
#include "MainLoopWait.h"
#include "WebEngine.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

namespace {
// Asks the engine a question whose answer comes back later, and waits for it.
int cookieCount(const WebEngine& engine)
{
    // -1 means "no answer yet". The callback always stores a length of 0 or more, and that is what
    // the wait below tests. With the error ignored, a failed fetch gives a null list, and
    // g_list_length counts that as 0.
    int count = -1;
    webkit_cookie_manager_get_all_cookies(
        engine.cookieManager(), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            GList* cookies = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            *static_cast<int*>(data) = static_cast<int>(g_list_length(cookies));
            // The caller owns each cookie in the list as well as the list, so both are freed here.
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        },
        &count);
    // The callback writes through a pointer to this local, so the function returns only after that
    // write has happened.
    runMainLoopUntil([&] { return count >= 0; });
    return count;
}

int websiteDataRecordCount(const WebEngine& engine)
{
    int count = -1;
    // WEBKIT_WEBSITE_DATA_ALL asks for every kind of data, so the local storage entry written by
    // the test is counted.
    webkit_website_data_manager_fetch(
        engine.websiteDataManager(), WEBKIT_WEBSITE_DATA_ALL, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            GList* records =
                webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
            *static_cast<int*>(data) = static_cast<int>(g_list_length(records));
            // Each record is reference counted and is released before the list is freed.
            g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        },
        &count);
    runMainLoopUntil([&] { return count >= 0; });
    return count;
}

TEST(WebEngine, RemovesTheSessionsCookiesAndWebsiteData)
{
    // Locals are destroyed in reverse order, so the window and its view go before the engine and
    // the service they use.
    ExamServiceProcess service;
    WebEngine engine;
    Gtk::Window window;
    // The window owns the view (GTK's floating reference is sunk by set_child).
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", engine.networkSession(), nullptr));
    gtk_window_set_child(window.gobj(), GTK_WIDGET(view));
    window.present();

    bool finished = false;
    // The unary + turns the captureless lambda into a plain function pointer that G_CALLBACK can
    // cast.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED)
                             *static_cast<bool*>(data) = true;
                     }),
                     &finished);
    webkit_web_view_load_uri(view, (service.origin() + "/login/login?param=S&xppKey=K").c_str());
    ASSERT_TRUE(runMainLoopUntil([&] { return finished; }));
    bool stored = false;
    // The completion callback ignores the script's result and only marks that the storage write
    // has run.
    webkit_web_view_evaluate_javascript(
        view, "localStorage.setItem('answer', '42'); true", -1, nullptr, nullptr, nullptr,
        [](GObject*, GAsyncResult*, gpointer data) { *static_cast<bool*>(data) = true; }, &stored);
    ASSERT_TRUE(runMainLoopUntil([&] { return stored; }));

    // Exactly one cookie must exist first, so that a count of zero later shows the removal worked.
    ASSERT_EQ(cookieCount(engine), 1);
    ASSERT_GT(websiteDataRecordCount(engine), 0);

    engine.removeAllCookies();
    // Removal may finish later, so the count is asked for again on each pass, with a nested wait
    // inside the outer one.
    EXPECT_TRUE(runMainLoopUntil([&] { return cookieCount(engine) == 0; }));
    engine.removeAllWebsiteData();
    EXPECT_TRUE(runMainLoopUntil([&] { return websiteDataRecordCount(engine) == 0; }));
    window.close();
}
}
