/*
 * The real engine runs inside the fixture's window, and real pointer clicks go through xdotool,
 * since several of these page calls need user activation. Emission hooks count the engine's
 * signals, so a test can show that a request reached the engine even when a handler then refuses
 * it. Each test first waits for that signal or for a marker the page sets. It then lets the loop
 * run a moment and compares the mapped top-level windows with the count SetUp took, and also
 * checks the page address.
 */
#include "GuiTestTools.h"
#include "WebHostFixture.h"

#include <gdk/x11/gdkx.h>
#include <libsoup/soup.h>

// What an exam page may try in order to get out of the exam window, each
// tried with the real engine and, where the engine asks for one, a real
// click: nothing opens, nothing is shown, the window keeps its state.
namespace {
using namespace std::chrono_literals;

// Counts a WebKitWebView signal at its emission, before any handler can
// stop it.
class EmissionCount {
public:
    // Emission hooks are tied to the signal id on the web view type, not to one instance, so
    // emissions from any web view alive during the test are counted.
    explicit EmissionCount(const char* signal)
        : id_(g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW))
        , hook_(g_signal_add_emission_hook(id_, 0, &EmissionCount::count, this, nullptr))
    {
    }
    // The hook holds this as its data, so it must be removed before the object goes. Copying is
    // deleted for the same reason: a copy would remove the same hook twice.
    ~EmissionCount() { g_signal_remove_emission_hook(id_, hook_); }
    EmissionCount(const EmissionCount&) = delete;
    EmissionCount& operator=(const EmissionCount&) = delete;

    int value() const { return value_; }

private:
    static gboolean count(GSignalInvocationHint*, guint, const GValue*, gpointer self)
    {
        ++static_cast<EmissionCount*>(self)->value_;
        // Returning TRUE keeps the hook installed for the next emissions; FALSE would drop it
        // after the first one.
        return TRUE;
    }
    guint id_;
    gulong hook_;
    int value_ = 0;
};

// Top-level windows on screen, alerts and dialogs included.
int mappedWindowCount()
{
    // The list is transfer container: only the list is freed below, not the windows in it.
    GList* windows = gtk_window_list_toplevels();
    int count = 0;
    for (GList* item = windows; item; item = item->next)
        count += gtk_widget_get_mapped(GTK_WIDGET(item->data)) ? 1 : 0;
    g_list_free(windows);
    return count;
}

// Popovers (the engine's menus among them) on screen under the widget.
int mappedPopoverCount(GtkWidget* widget)
{
    // The widget itself counts if it is a mapped popover; the recursion then adds every child's
    // subtree, so nested popovers count too.
    int count = GTK_IS_POPOVER(widget) && gtk_widget_get_mapped(widget) ? 1 : 0;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        count += mappedPopoverCount(child);
    return count;
}

// A loopback server of the test's own: plain HTTP, or HTTPS with the
// certificate given.
class LoopbackServer {
public:
    using Handler = std::function<void(SoupServerMessage*)>;
    LoopbackServer(Handler handler, GTlsCertificate* certificate = nullptr)
        : handler_(std::move(handler))
        , server_(adoptGRef(certificate ? soup_server_new("tls-certificate", certificate, nullptr)
                                           : soup_server_new(nullptr, nullptr)))
    {
        // The server calls back into this object while it lives.
        soup_server_add_handler(
            server_.get(), nullptr,
            [](SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
                static_cast<LoopbackServer*>(self)->handler_(message);
            },
            this, nullptr);
        const auto options = static_cast<SoupServerListenOptions>(
            SOUP_SERVER_LISTEN_IPV4_ONLY | (certificate ? SOUP_SERVER_LISTEN_HTTPS : 0));
        EXPECT_TRUE(soup_server_listen_local(server_.get(), 0, options, nullptr));
        GSList* uris = soup_server_get_uris(server_.get());
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        // The URI list holds a reference to each URI, so every element is unreffed along with the
        // list.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    int port() const { return port_; }

private:
    Handler handler_;
    GRefPtr<SoupServer> server_;
    int port_ = 0;
};

// Each test starts on the no-video exam page with the window count recorded, which
// expectNothingOpened compares against.
class LockdownProbeTest : public WebHostFixture {
protected:
    void SetUp() override
    {
        WebHostFixture::SetUp();
        open("/exam/novideo");
        ASSERT_TRUE(waitForPage("/exam/novideo"));
        // This is taken after the page has loaded, so windows the fixture itself shows are already
        // in the baseline.
        windowsBefore_ = mappedWindowCount();
    }

    // Puts an element over the whole page, above the page's own overlay, for
    // a real click to land on.
    void coverPageWith(const std::string& html)
    {
        // The highest 32-bit z-index places the element above anything the page stacks, so the
        // click at 300,300 lands on it. The trailing true gives evaluate a plain value.
        evaluate("document.body.insertAdjacentHTML('beforeend', `" + html
                 + "`); document.body.lastElementChild.style.zIndex = 2147483647; true");
    }

    // A real pointer click on the page, through the X server.
    void click(int button)
    {
        const auto xid = std::to_string(gdk_x11_surface_get_xid(window_.get_surface()->gobj()));
        // The pointer is moved relative to that X window and then the button is pressed; 1 is the
        // left button and 3 the right.
        runDesktopTool({"/usr/bin/xdotool", "mousemove", "--window", xid, "300", "300", "click",
                        std::to_string(button)});
    }

    // Nothing new on screen, and the page where it was.
    void expectNothingOpened()
    {
        // This pause gives any window or navigation the engine creates asynchronously time to
        // appear before the counts are compared.
        runMainLoopFor(300ms);
        EXPECT_EQ(mappedWindowCount(), windowsBefore_);
        EXPECT_EQ(currentAddress(), service_.origin() + "/exam/novideo");
    }

    int windowsBefore_ = 0;
};

TEST_F(LockdownProbeTest, ALinkToANewWindowOpensNothing)
{
    EmissionCount creations("create");
    StdoutRecorder output;
    coverPageWith("<a id=\"away\" target=\"_blank\" href=\"/exam/answers\" "
                  "style=\"position:fixed;inset:0;display:block\">yeni pencere</a>");
    click(1);
    // The decision lets it through, then the engine asks for a window and
    // gets none.
    ASSERT_TRUE(runMainLoopUntil([&] { return creations.value() == 1; }));
    EXPECT_TRUE(output.contains("Gelen data tipi http"));
    // The policy allowed the http link; the refusal comes only at window creation, which is why
    // create is counted.
    EXPECT_TRUE(page_.lastNavigationAllowed);
    expectNothingOpened();
}

TEST_F(LockdownProbeTest, AFileInputShowsNoChooser)
{
    EmissionCount choosers("run-file-chooser");
    coverPageWith("<input id=\"file\" type=\"file\" style=\"position:fixed;inset:0;width:100%;height:100%\" "
                  "onchange=\"window.fileChanged = true\">");
    click(1);
    ASSERT_TRUE(runMainLoopUntil([&] { return choosers.value() == 1; }));
    expectNothingOpened();
    // No selected file and no change event show that the chooser request ended without a choice
    // and without a dialog.
    EXPECT_EQ(evaluate("document.getElementById('file').files.length === 0 && !window.fileChanged"), "true");
}

TEST_F(LockdownProbeTest, ARightClickInThePageOpensNoMenu)
{
    EmissionCount menus("context-menu");
    evaluate("window.menuEvents = 0; document.addEventListener('contextmenu', () => ++window.menuEvents); true");
    click(3);
    // The page's own listener shows that the right click reached the document. The engine's
    // context-menu signal must still not fire in the main frame, unlike in the frame test below.
    ASSERT_TRUE(runMainLoopUntil([&] { return evaluate("window.menuEvents") == "1"; }));
    expectNothingOpened();
    EXPECT_EQ(menus.value(), 0);
}

// A sub-frame keeps the engine's default for the event (the blocking script
// is the main frame's), but the engine's menu opens in no frame.
TEST_F(LockdownProbeTest, ARightClickInAFrameOpensNoMenu)
{
    EmissionCount menus("context-menu");
    coverPageWith("<iframe id=\"inner\" src=\"/exam/answers\" "
                  "style=\"position:fixed;inset:0;width:100%;height:100%;border:0\"></iframe>");
    ASSERT_TRUE(runMainLoopUntil([&] {
        // The frame's page comes from the same origin, so its contentDocument is readable. The
        // click waits until the frame has loaded so that it lands in the frame's document.
        return evaluate("document.getElementById('inner').contentDocument.readyState") == "complete";
    }));
    click(3);
    ASSERT_TRUE(runMainLoopUntil([&] { return menus.value() == 1; }));
    runMainLoopFor(300ms);
    // The engine's menus are popovers under the window rather than top-level windows, so the
    // window count alone would miss one.
    EXPECT_EQ(mappedPopoverCount(GTK_WIDGET(window_.gobj())), 0);
    expectNothingOpened();
}

TEST_F(LockdownProbeTest, PrintingShowsNothing)
{
    EmissionCount prints("print");
    coverPageWith("<button id=\"print\" onclick=\"window.print(); window.printed = true\" "
                  "style=\"position:fixed;inset:0;width:100%;height:100%\">yazdır</button>");
    click(1);
    ASSERT_TRUE(runMainLoopUntil([&] { return prints.value() == 1; }));
    // window.print returned and the handler went on, so printing was neither blocked in the page
    // nor shown on screen.
    EXPECT_EQ(evaluate("window.printed === true"), "true");
    expectNothingOpened();
}

TEST_F(LockdownProbeTest, APasswordRequestIsCancelledWithoutAsking)
{
    EmissionCount requests("authenticate");
    int asked = 0;
    int withCredentials = 0;
    // The server demands Basic credentials on every request. A request carrying an Authorization
    // header would mean that the prompt was answered.
    LoopbackServer server([&](SoupServerMessage* message) {
        ++asked;
        if (soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Authorization"))
            ++withCredentials;
        soup_message_headers_replace(soup_server_message_get_response_headers(message), "WWW-Authenticate",
                                     "Basic realm=\"sinav\"");
        soup_server_message_set_status(message, 401, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, "<title>401</title>", 18);
    });
    webkit_web_view_load_uri(host_->webView(), ("http://127.0.0.1:" + std::to_string(server.port()) + "/").c_str());
    ASSERT_TRUE(runMainLoopUntil([&] { return requests.value() == 1; }));
    ASSERT_TRUE(runMainLoopUntil([&] { return !webkit_web_view_is_loading(host_->webView()); }));
    runMainLoopFor(300ms);
    // Exactly one authenticate emission, no request with credentials and no new window: the
    // request was cancelled rather than shown.
    EXPECT_EQ(requests.value(), 1);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(withCredentials, 0);
    EXPECT_EQ(mappedWindowCount(), windowsBefore_);
}

TEST_F(LockdownProbeTest, ASelfSignedServerFailsToLoad)
{
    TempFolder keys;
    ChildProcess generate({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                           (keys / "key.pem").string(), "-out", (keys / "cert.pem").string()});
    ASSERT_EQ(generate.waitForExit(std::chrono::seconds(60)), 0) << generate.errorOutput();
    GUniqueOutPtr<GError> error;
    const GRefPtr<GTlsCertificate> certificate = adoptGRef(g_tls_certificate_new_from_files(
        (keys / "cert.pem").c_str(), (keys / "key.pem").c_str(), error.outPtr()));
    ASSERT_TRUE(certificate) << error.message();

    int served = 0;
    LoopbackServer server(
        [&](SoupServerMessage* message) {
            ++served;
            soup_server_message_set_status(message, 200, nullptr);
            soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, "<title>tls</title>", 18);
        },
        certificate.get());
    // Both failure signals are counted; the test accepts either one.
    EmissionCount tlsFailures("load-failed-with-tls-errors");
    EmissionCount failures("load-failed");
    const std::string titleBefore = model_->pageTitle();

    webkit_web_view_load_uri(host_->webView(), ("https://127.0.0.1:" + std::to_string(server.port()) + "/").c_str());
    ASSERT_TRUE(runMainLoopUntil([&] { return tlsFailures.value() + failures.value() > 0; }));
    ASSERT_TRUE(runMainLoopUntil([&] { return !webkit_web_view_is_loading(host_->webView()); }));
    runMainLoopFor(300ms);
    // served stays at zero because the load fails at the handshake, before any request reaches the
    // handler.
    EXPECT_EQ(served, 0);
    // The model still describes the last page that finished.
    EXPECT_EQ(model_->link(), service_.origin() + "/exam/novideo");
    EXPECT_EQ(model_->pageTitle(), titleBefore);
    EXPECT_EQ(mappedWindowCount(), windowsBefore_);
}

TEST_F(LockdownProbeTest, APageCannotTakeTheWindowOutOfFullScreen)
{
    // The window enters full screen first, so the test can check that the page neither leaves it
    // nor enters it again.
    window_.fullscreen();
    ASSERT_TRUE(runMainLoopUntil([&] { return window_.is_fullscreen(); }));
    EmissionCount enters("enter-fullscreen");
    EmissionCount leaves("leave-fullscreen");
    // A real click, so that the page has the user activation these calls
    // ask for.
    coverPageWith("<button id=\"full\" style=\"position:fixed;inset:0;width:100%;height:100%\" onclick=\""
                  "const calls = [];"
                  "for (const [target, name] of [[document.documentElement, 'requestFullscreen'],"
                  " [document.documentElement, 'webkitRequestFullscreen'], [document, 'exitFullscreen'],"
                  " [document, 'webkitExitFullscreen']]) {"
                  "  try { const p = target[name] ? target[name]() : undefined; if (p) p.catch(() => {});"
                  "       calls.push(name + (target[name] ? ':called' : ':none')); }"
                  "  catch (e) { calls.push(name + ':threw'); } }"
                  "window.fullScreenCalls = calls.join(',');\">tam ekran</button>");
    click(1);
    // fullScreenCalls is set last in the click handler, so seeing a string means every call was
    // tried. The pause after it gives the returned promises time to settle.
    ASSERT_TRUE(runMainLoopUntil([&] { return evaluate("typeof window.fullScreenCalls") == "string"; }));
    runMainLoopFor(500ms);
    EXPECT_TRUE(window_.is_fullscreen());
    // No enter or leave emission and no fullscreen element in the document mean the engine
    // honoured none of the four calls.
    EXPECT_EQ(enters.value(), 0);
    EXPECT_EQ(leaves.value(), 0);
    EXPECT_EQ(evaluate("document.fullscreenElement === null || document.fullscreenElement === undefined"), "true");
    EXPECT_EQ(mappedWindowCount(), windowsBefore_);
}
}
