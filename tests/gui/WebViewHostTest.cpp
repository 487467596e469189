#include "WebHostFixture.h"

#include <libsoup/soup.h>

namespace {
using WebViewHostTest = WebHostFixture;

// A loopback port that was free a moment ago and has nothing listening.
int closedPort()
{
    const GRefPtr<GSocket> socket =
        adoptGRef(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr));
    const GRefPtr<GSocketAddress> any = adoptGRef(g_inet_socket_address_new_from_string("127.0.0.1", 0));
    g_socket_bind(socket.get(), any.get(), FALSE, nullptr);
    const GRefPtr<GSocketAddress> bound = adoptGRef(g_socket_get_local_address(socket.get(), nullptr));
    return g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));
}

TEST_F(WebViewHostTest, FinishedPagesUpdateTheModelAndFailedOnesDoNot)
{
    StdoutRecorder output;
    open("/login/login?param=S");
    EXPECT_FALSE(model_->didFinishLoading());
    EXPECT_FALSE(page_.lastNavigationAllowed);
    ASSERT_TRUE(waitForPage("/login/login"));
    EXPECT_EQ(model_->link(), service_.origin() + "/login/login?param=S");
    EXPECT_EQ(model_->pageTitle(), "Sınav Girişi");
    EXPECT_TRUE(page_.lastNavigationAllowed);
    EXPECT_TRUE(output.contains("Gelen data tipi http"));

    // Nothing listens on that port: the load fails, the engine shows no page
    // of its own and the model keeps the last finished page.
    int finishes = 0;
    g_signal_connect(host_->webView(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         if (event == WEBKIT_LOAD_FINISHED)
                             ++*static_cast<int*>(data);
                     }),
                     &finishes);
    evaluate("location.href = 'http://127.0.0.1:" + std::to_string(closedPort()) + "/unreachable'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return finishes == 1; }));
    EXPECT_EQ(model_->pageTitle(), "Sınav Girişi");
    EXPECT_EQ(model_->link(), service_.origin() + "/login/login?param=S");
    EXPECT_EQ(evaluate("document.title"), "Sınav Girişi");

    // The blank page is let through like any other.
    evaluate("location.href = 'about:blank'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return model_->link() == "about:blank"; }));
    EXPECT_EQ(model_->pageTitle(), "");
    EXPECT_TRUE(output.contains("Gelen data tipi about"));

    // A title the page gives itself after it has finished is not the
    // finished page's: the model and the host hear nothing of it.
    drainMainLoop();
    int changes = 0;
    const auto counting = model_->signalChanged().connect([&] { ++changes; });
    const int ticksBefore = guardTicks_;
    evaluate("document.title = 'Sonradan'; true");
    ASSERT_TRUE(runMainLoopUntil([&] { return g_strcmp0(webkit_web_view_get_title(host_->webView()), "Sonradan") == 0; }));
    runMainLoopFor(std::chrono::milliseconds(300));
    EXPECT_EQ(model_->pageTitle(), "");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(guardTicks_, ticksBefore);
}

TEST_F(WebViewHostTest, ThePageRunsLockedDown)
{
    open("/exam/novideo");
    ASSERT_TRUE(waitForPage("/exam/novideo"));
    EXPECT_EQ(evaluate("navigator.userAgent"), settings_.examUserAgent);
    // No element full screen: a player falls back to filling the page.
    EXPECT_EQ(evaluate("!document.fullscreenEnabled && !document.webkitFullscreenEnabled"), "true");

    // The context menu is blocked in the main frame only.
    const char* const contextMenuPrevented =
        "!%s.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, cancelable: true}))";
    char script[256];
    std::snprintf(script, sizeof script, contextMenuPrevented, "document.body");
    EXPECT_EQ(evaluate(script), "true");
    evaluate("const frame = document.createElement('iframe'); frame.id = 'inner'; frame.src = '/exam/novideo';"
             "frame.onload = () => { window.innerLoaded = true; }; document.body.appendChild(frame); true");
    ASSERT_TRUE(runMainLoopUntil([&] { return evaluate("window.innerLoaded === true") == "true"; }));
    std::snprintf(script, sizeof script, contextMenuPrevented,
                  "document.getElementById('inner').contentDocument.body");
    EXPECT_EQ(evaluate(script), "false");

    // Script panels show nothing and answer at once; windows do not open.
    EXPECT_EQ(evaluate("alert('a'); [confirm('b'), prompt('c')].join(',')"), "false,");
    EXPECT_EQ(evaluate("window.open('/exam/novideo') === null"), "true");
}

TEST_F(WebViewHostTest, TheFirstRequestAlreadyCarriesTheExamUserAgent)
{
    // A server of our own that remembers the agent of the first request.
    const GRefPtr<SoupServer> server = adoptGRef(soup_server_new(nullptr, nullptr));
    std::string firstAgent;
    soup_server_add_handler(
        server.get(), nullptr,
        [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
            auto* agent = static_cast<std::string*>(data);
            const char* header =
                soup_message_headers_get_one(soup_server_message_get_request_headers(message), "User-Agent");
            if (agent->empty())
                *agent = header ? header : "(none)";
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, "<title>t</title>", 16);
        },
        &firstAgent, nullptr);
    ASSERT_TRUE(soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
    GSList* uris = soup_server_get_uris(server.get());
    const int port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));

    open("http://127.0.0.1:" + std::to_string(port) + "/first");
    ASSERT_TRUE(waitForPage("/first"));
    EXPECT_EQ(firstAgent, settings_.examUserAgent);
}

// Every update ticks once at once, and the guard's own ticks keep coming
// every 10 seconds however many updates there were: one timer, not one per
// update.
TEST_F(WebViewHostTest, EveryUpdateTicksOnceAndTheGuardTicksEveryTenSeconds)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> ticks;
    WebViewHost& host = open("/login/login");
    host.setGuardTickHook([&] {
        ++guardTicks_;
        ticks.push_back(Clock::now());
    });
    ASSERT_TRUE(waitForPage("/login/login"));
    drainMainLoop();

    const auto before = ticks.size();
    for (int i = 0; i < 1000; ++i)
        host.update();
    EXPECT_EQ(ticks.size() - before, 1000u);

    // Asking for updates many times before the main loop runs gives one.
    const auto afterUpdates = ticks.size();
    for (int i = 0; i < 5; ++i)
        host.setNeedsUpdate();
    drainMainLoop();
    EXPECT_EQ(ticks.size() - afterUpdates, 1u);

    // Then only the timer: two more ticks, ten seconds apart.
    const auto quiet = ticks.size();
    ASSERT_TRUE(runMainLoopUntil([&] { return ticks.size() >= quiet + 2; }, std::chrono::seconds(25)));
    runMainLoopFor(std::chrono::milliseconds(500));
    ASSERT_EQ(ticks.size(), quiet + 2);
    const auto gap = std::chrono::duration<double>(ticks[quiet + 1] - ticks[quiet]).count();
    EXPECT_NEAR(gap, WebViewHost::kGuardInterval, 1.0);
}

TEST_F(WebViewHostTest, AnUpdateWithoutAnAddressDoesNothing)
{
    StdoutRecorder output;
    WebViewHost& host = open("not an address");
    EXPECT_TRUE(output.contains("Sayfa adresi çözümlenemedi, sayfa yüklenmedi."));
    host.update();
    host.setNeedsUpdate();
    drainMainLoop();
    runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(guardTicks_, 0);
    EXPECT_EQ(webkit_web_view_get_uri(host.webView()), nullptr);
}
}
