#include "WebHostFixture.h"

#include <libsoup/soup.h>

// The allowed hosts on the real engine: a second loopback server, reached
// under another host name than the exam service (localhost where the exam
// service is 127.0.0.1), is the site outside the list.
namespace {
using namespace std::chrono_literals;

// A site of the test's own that remembers every request. /redirect sends
// the browser on to /target on the host the test gives.
class RecordingServer {
public:
    RecordingServer() : server_(adoptGRef(soup_server_new(nullptr, nullptr)))
    {
        // The server calls back into this object while it lives.
        soup_server_add_handler(server_.get(), nullptr, &RecordingServer::handle, this, nullptr);
        EXPECT_TRUE(soup_server_listen_local(server_.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr));
        GSList* uris = soup_server_get_uris(server_.get());
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }

    // The same server under the exam service's host and under another one.
    std::string sameHostOrigin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string otherHostOrigin() const { return "http://localhost:" + std::to_string(port_); }
    void setRedirectTarget(std::string target) { redirectTarget_ = std::move(target); }

    // "METHOD /path" of every request so far.
    const std::vector<std::string>& requests() const { return requests_; }
    bool saw(const std::string& request) const
    {
        return std::find(requests_.begin(), requests_.end(), request) != requests_.end();
    }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self)
    {
        auto* server = static_cast<RecordingServer*>(self);
        server->requests_.push_back(std::string(soup_server_message_get_method(message)) + " " + path);
        if (std::string_view(path) == "/redirect") {
            soup_server_message_set_redirect(message, 302, server->redirectTarget_.c_str());
            return;
        }
        static const char page[] = "<!DOCTYPE html><title>Başka site</title><p>başka</p>";
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_STATIC, page,
                                         sizeof page - 1);
    }

    GRefPtr<SoupServer> server_;
    int port_ = 0;
    std::string redirectTarget_;
    std::vector<std::string> requests_;
};

// How a page can try to leave for another site. %s is the other site's
// origin, %r the allowed host's address of the redirect.
struct Attempt {
    const char* name;
    std::string script;
    // The request the other site would see.
    std::string request;
    // Whether the page itself would move (not only a frame in it).
    bool mainFrame;
    // A redirect's first step is to an allowed host, and is let through.
    bool firstStepAllowed = false;
};

std::string filled(std::string script, const RecordingServer& other)
{
    for (std::size_t at; (at = script.find("%s")) != std::string::npos;)
        script.replace(at, 2, other.otherHostOrigin());
    for (std::size_t at; (at = script.find("%r")) != std::string::npos;)
        script.replace(at, 2, other.sameHostOrigin() + "/redirect");
    return script;
}

const std::vector<Attempt>& attempts()
{
    static const std::vector<Attempt> list = {
        {"a link", "const a = document.createElement('a'); a.href = '%s/link'; document.body.appendChild(a); a.click(); true",
         "GET /link", true},
        {"location.assign", "location.assign('%s/assign'); true", "GET /assign", true},
        {"a form post",
         "const f = document.createElement('form'); f.method = 'post'; f.action = '%s/form';"
         "const i = document.createElement('input'); i.name = 'cevap'; i.value = '42'; f.appendChild(i);"
         "document.body.appendChild(f); f.submit(); true",
         "POST /form", true},
        {"an iframe", "const frame = document.createElement('iframe'); frame.src = '%s/frame'; document.body.appendChild(frame); true",
         "GET /frame", false},
        {"a redirect from an allowed host", "location.assign('%r'); true", "GET /target", true, true},
    };
    return list;
}

// The exam page's navigations, as the engine asks for them, before any
// handler answers.
class NavigationLog {
public:
    NavigationLog()
        : id_(g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW))
        , hook_(g_signal_add_emission_hook(id_, 0, &NavigationLog::record, this, nullptr))
    {
    }
    ~NavigationLog() { g_signal_remove_emission_hook(id_, hook_); }
    NavigationLog(const NavigationLog&) = delete;
    NavigationLog& operator=(const NavigationLog&) = delete;

    struct Entry {
        std::string address;
        std::string method;
        WebKitNavigationType type;
    };
    std::optional<Entry> find(const std::string& addressEnd) const
    {
        for (const auto& entry : entries_)
            if (entry.address.ends_with(addressEnd))
                return entry;
        return std::nullopt;
    }

private:
    static gboolean record(GSignalInvocationHint*, guint count, const GValue* values, gpointer self)
    {
        if (count < 3 || g_value_get_enum(&values[2]) == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return TRUE;
        auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
        auto* action = webkit_navigation_policy_decision_get_navigation_action(decision);
        auto* request = webkit_navigation_action_get_request(action);
        const char* method = webkit_uri_request_get_http_method(request);
        static_cast<NavigationLog*>(self)->entries_.push_back(
            {webkit_uri_request_get_uri(request), method ? method : "GET", webkit_navigation_action_get_navigation_type(action)});
        return TRUE;
    }
    guint id_;
    gulong hook_;
    std::vector<Entry> entries_;
};

class AllowedHostsGuiTest : public WebHostFixture {
protected:
    void openExamPage()
    {
        open("/exam/novideo");
        ASSERT_TRUE(waitForPage("/exam/novideo"));
    }

    // A file of the candidate's, as a drop on the window would open it.
    void openDroppedFile()
    {
        webkit_web_view_load_uri(host_->webView(), ("file://" + notes_.string()).c_str());
    }

    RecordingServer other_;
    const std::filesystem::path notes_ = writeFile(home_ / "notlar.html", "<title>Notlar</title><p>cevaplar</p>");
};

TEST_F(AllowedHostsGuiTest, EveryWayToAnotherHostIsRefusedAndTheOtherSiteSeesNothing)
{
    settings_.allowedHosts = "sinav.example.org, *.cdn.example.org";
    other_.setRedirectTarget(other_.otherHostOrigin() + "/target");
    openExamPage();
    const std::string examPage = currentAddress();
    for (const auto& attempt : attempts()) {
        SCOPED_TRACE(attempt.name);
        StdoutRecorder output;
        NavigationLog log;
        page_.lastNavigationAllowed = false;
        const std::string path = attempt.request.substr(attempt.request.find(' ') + 1);
        const std::string line = "Sayfa engellendi: http://localhost" + path;
        evaluate(filled(attempt.script, other_));
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains(line); })) << "no line " << line;
        EXPECT_EQ(output.count("Sayfa engellendi: "), 1u);
        EXPECT_TRUE(output.contains("Gelen data tipi http"));
        runMainLoopFor(300ms);
        EXPECT_EQ(currentAddress(), examPage);
        EXPECT_EQ(page_.lastNavigationAllowed, attempt.firstStepAllowed);
        // The query and the port stay out of the line, and the decision was
        // the kind of navigation the attempt meant.
        const auto decided = log.find(path);
        ASSERT_TRUE(decided);
        if (attempt.request.starts_with("POST")) {
            EXPECT_EQ(decided->method, "POST");
            EXPECT_EQ(decided->type, WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED);
        }
    }
    // The engine's host goes on past a ";": an address that starts with the
    // exam service's host is another host.
    {
        StdoutRecorder output;
        evaluate("location.assign('http://127.0.0.1;.localhost:" + std::to_string(service_.port()) + "/semicolon'); true");
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Sayfa engellendi: "); }));
        EXPECT_TRUE(output.contains("Sayfa engellendi: http://127.0.0.1;.localhost/semicolon"));
        EXPECT_EQ(currentAddress(), examPage);
    }
    // The page still works: a page of the exam service loads.
    evaluate("location.assign('/exam/answers'); true");
    ASSERT_TRUE(waitForPage("/exam/answers"));
    EXPECT_TRUE(page_.lastNavigationAllowed);
    // The allowed host reached the other server (the redirect), the other
    // host never did.
    EXPECT_EQ(other_.requests(), std::vector<std::string> {"GET /redirect"});
}

TEST_F(AllowedHostsGuiTest, WithoutAListEveryHostIsReachedButNoFile)
{
    other_.setRedirectTarget(other_.otherHostOrigin() + "/target");
    for (const auto& attempt : attempts()) {
        SCOPED_TRACE(attempt.name);
        openExamPage();
        StdoutRecorder output;
        page_.lastNavigationAllowed = false;
        evaluate(filled(attempt.script, other_));
        ASSERT_TRUE(runMainLoopUntil([&] { return other_.saw(attempt.request); }));
        if (attempt.mainFrame) {
            ASSERT_TRUE(waitForPage("localhost"));
        } else {
            ASSERT_TRUE(runMainLoopUntil([&] {
                return evaluate("document.querySelector('iframe').contentDocument === null") == "true";
            }));
            EXPECT_EQ(currentAddress(), service_.origin() + "/exam/novideo");
        }
        EXPECT_TRUE(page_.lastNavigationAllowed);
        EXPECT_FALSE(output.contains("Sayfa engellendi"));
    }
}

TEST_F(AllowedHostsGuiTest, AFileIsNeverOpenedWhateverTheList)
{
    for (const std::string list : {"", "sinav.example.org"}) {
        SCOPED_TRACE("allowedHosts=" + list);
        settings_.allowedHosts = list;
        openExamPage();
        StdoutRecorder output;
        page_.lastNavigationAllowed = false;
        openDroppedFile();
        ASSERT_TRUE(runMainLoopUntil([&] { return output.contains("Sayfa engellendi: file://" + notes_.string()); }));
        EXPECT_TRUE(output.contains("Gelen data tipi file"));
        // A web page's own link to a file the engine stops before asking.
        evaluate("location.assign('file://" + notes_.string() + "'); true");
        runMainLoopFor(500ms);
        EXPECT_EQ(currentAddress(), service_.origin() + "/exam/novideo");
        EXPECT_FALSE(page_.lastNavigationAllowed);
    }
}
}

namespace {
TEST_F(AllowedHostsGuiTest, BlobDocumentsAreStillSavedUnderAList)
{
    settings_.allowedHosts = "sinav.example.org";
    open("/exam/documents");
    ASSERT_TRUE(waitForPage("/exam/documents"));
    StdoutRecorder output;
    evaluate("offerDocument('text/plain', 'Sınav kuralları')");
    ASSERT_TRUE(runMainLoopUntil([&] { return !alerts_->shown.empty(); }));
    EXPECT_TRUE(output.contains("Blob dosyası bulundu, indiriliyor."));
    EXPECT_FALSE(output.contains("Sayfa engellendi"));
    EXPECT_EQ(filesUnder(downloads_).size(), 1u);
}
}
