#include "VersionCheck.h"

#include "Diagnostics.h"
#include "VersionComparison.h"

#include <algorithm>
#include <glib.h>
#include <glibmm/main.h>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {
constexpr const char* kVersionConfigPath = "/api/v1/identity/version/config";

bool isListOfObjects(const nlohmann::json& data)
{
    return data.is_array() && std::all_of(data.begin(), data.end(), [](const auto& entry) { return entry.is_object(); });
}

// The "settingValue" text of the first entry named key. Entries whose name is
// missing or not a text are passed over; a later entry of the same name never
// stands in for a first one whose value is unusable.
std::optional<std::string> settingValue(const nlohmann::json& entries, std::string_view key)
{
    for (const auto& entry : entries) {
        const auto name = entry.find("settingKey");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>() != key)
            continue;
        const auto value = entry.find("settingValue");
        if (value == entry.end() || !value->is_string())
            return std::nullopt;
        return value->get<std::string>();
    }
    return std::nullopt;
}

bool isAbsoluteAddress(const std::string& text)
{
    // GLib lets spaces and control characters through, and no address holds them.
    const bool hasBlankOrControl
        = std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
    return !hasBlankOrControl && g_uri_is_valid(text.c_str(), G_URI_FLAGS_NONE, nullptr);
}

// The gate screen's state changes only from the main queue, and a screen
// that has gone meanwhile never hears of the reply: the raise is bound to it.
void raiseOnMainQueue(const RaisePrompt& raise, UpdatePrompt prompt)
{
    Glib::signal_idle().connect_once(sigc::bind(raise, std::move(prompt)));
}
}

void checkAppVersion(const std::optional<std::string>& ownVersion, const std::string& versionConfigOrigin,
                     GCancellable* cancellable, RaisePrompt raise)
{
    if (!ownVersion) {
        raiseOnMainQueue(raise, UpdatePrompt{"Uygulama sürümü alınamadı.", std::nullopt});
        return;
    }
    fetchVersionConfig(versionConfigOrigin, cancellable,
                       [ownVersion = *ownVersion, raise = std::move(raise)](std::optional<AppData> reply) {
                           handleVersionReply(reply, ownVersion, raise);
                       });
}

void fetchVersionConfig(const std::string& versionConfigOrigin, GCancellable* cancellable,
                        std::function<void(std::optional<AppData>)> completion)
{
    HttpClient::get(versionConfigOrigin + kVersionConfigPath, cancellable,
                    [completion = std::move(completion)](HttpClient::Reply reply) { completion(appDataFromReply(reply)); });
}

std::optional<AppData> appDataFromReply(const HttpClient::Reply& reply)
{
    if (!reply.body) {
        writeDiagnosticLine("Hata: " + (reply.error.empty() ? std::string("Bilinmeyen hata") : reply.error));
        return std::nullopt;
    }
    // The status is not looked at: whatever parses is the answer.
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(*reply.body);
    } catch (const nlohmann::json::exception& error) {
        writeDiagnosticLine(std::string("JSON parse hatası: ") + error.what());
        return std::nullopt;
    }
    if (!document.is_object())
        return std::nullopt;
    const auto data = document.find("data");
    if (data == document.end() || !isListOfObjects(*data))
        return std::nullopt;
    return AppData{settingValue(*data, "macVersion").value_or(""), settingValue(*data, "macDownload")};
}

void handleVersionReply(const std::optional<AppData>& reply, const std::string& ownVersion, RaisePrompt raise)
{
    if (!reply) {
        writeDiagnosticLine("Gelen veri null");
        raiseOnMainQueue(raise, UpdatePrompt{"Servisle bağlantı kurulamadı.", std::nullopt});
        return;
    }
    if (!isUpdateRequired(ownVersion, reply->macVersion))
        return;
    writeDiagnosticLine("");
    writeDiagnosticLine("Uygulama güncelleme gerekli.");
    Glib::signal_idle().connect_once(
        sigc::bind(sigc::ptr_fun(&showUpdateRequired), reply->macVersion, reply->macDownload, raise));
}

void showUpdateRequired(const std::string& requiredVersion, const std::optional<std::string>& downloadText,
                        const RaisePrompt& raise)
{
    UpdatePrompt prompt{"Uygulamanız eski. Lütfen " + requiredVersion + " sürümüne güncelleyin.", std::nullopt};
    if (downloadText && isAbsoluteAddress(*downloadText))
        prompt.downloadURL = downloadText;
    raise(std::move(prompt));
}
