#include "ContentView.h"

#include "Diagnostics.h"
#include "HttpClient.h"
#include "LoginAddress.h"
#include "Screens.h"
#include "WindowFullScreen.h"

#include <glib.h>
#include <glibmm/main.h>

namespace {
constexpr int kMinimumWidth = 1170;
constexpr int kMinimumHeight = 768;
constexpr double kScreenChangeDelay = 1.0;

std::string trimmed(const std::string& text)
{
    const char* const blank = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}
}

ContentView::ContentView(ExamServices& services)
    : Gtk::Box(Gtk::Orientation::VERTICAL)
    , services_(services)
{
    set_name("ContentView");
    set_halign(Gtk::Align::FILL);
    set_valign(Gtk::Align::FILL);
    // The read blocks; let the window reach the screen first.
    signal_map().connect(
        [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ContentView::fetchPublicAddress)); });
}

ContentView::~ContentView() = default;

void ContentView::fetchPublicAddress()
{
    if (!g_uri_is_valid(services_.settings.publicAddressEchoURL.c_str(), G_URI_FLAGS_NONE, nullptr))
        return;
    const auto reply = HttpClient::readWholeBody(services_.settings.publicAddressEchoURL);
    std::optional<std::string> address;
    if (reply.body && g_utf8_validate(reply.body->data(), static_cast<gssize>(reply.body->size()), nullptr))
        address = trimmed(*reply.body);
    setIpAddress(address);
    writeDiagnosticLine("asdasdasdasd: " + ipAddress_.value_or("nil"));
}

std::string ContentView::makeLoginAddress() const
{
    return ::makeLoginAddress(services_.settings, services_.serialNumber());
}

void ContentView::toggleLastWindowFullScreen()
{
    WindowFullScreen::toggleLastWindowFullScreen(services_.application.windows());
}

void ContentView::setIpAddress(std::optional<std::string> ipAddress)
{
    ipAddress_ = std::move(ipAddress);
    syncExamScreen();
}

void ContentView::syncExamScreen()
{
    if (!ipAddress_) {
        if (examScreen_) {
            screenWatch_.reset();
            remove(*examScreen_);
            examScreen_.reset();
        }
        return;
    }
    if (examScreen_)
        return;
    examScreen_ = std::make_unique<WebView>(services_, makeLoginAddress());
    examScreen_->set_size_request(kMinimumWidth, kMinimumHeight);
    examScreen_->set_halign(Gtk::Align::FILL);
    examScreen_->set_valign(Gtk::Align::FILL);
    examScreen_->set_hexpand(true);
    examScreen_->set_vexpand(true);
    // Appearing is handled after the change that caused it, as a redraw
    // would: the address line of the fetch comes first.
    examScreen_->signal_map().connect(
        [this] { Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ContentView::onExamScreenShown)); });
    append(*examScreen_);
}

void ContentView::onExamScreenShown()
{
    // The serial number is read again for the line; the client key is masked.
    writeDiagnosticLine(loginAddressForLog(makeLoginAddress()));
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &ContentView::toggleLastWindowFullScreen));
    // One watch for as long as the screen is shown: each monitor change
    // schedules its own full-screen request.
    if (!screenWatch_)
        screenWatch_.emplace(kScreenChangeDelay, [this] { toggleLastWindowFullScreen(); });
}
