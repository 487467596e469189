/*
 * Holds the scripts that exam pages receive and runs the two video-page ones without waiting for
 * them. run filters by address and identity, then posts each evaluation to the main queue with its
 * own reference on the view. The engine's completion callbacks hand the script's value to the
 * static handlers, which write a diagnostic line or update the shared PageState. The overlay
 * removal is queued once per new address, tracked through lastOverlayURL; the measuring is queued
 * on every update, so the stored geometry follows the latest layout.
 */
#include "PageScripts.h"

#include "Diagnostics.h"
#include "GLibOwnership.h"
#include "MainQueue.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

const char* const PageScripts::kContextMenuBlocker = R"(
document.addEventListener('contextmenu', function (event) {
    event.preventDefault();
});
)";

const char* const PageScripts::kOverlayRemoval = R"(
(function () {
    const overlays = document.getElementsByClassName('overlay');
    if (overlays.length > 0) {
        overlays[0].parentNode.removeChild(overlays[0]);
        return true;
    }
    return false;
})();
)";

// A missing wrapper or video fails on its first property read, which the
// reply reports as an error.
const char* const PageScripts::kVideoGeometry = R"(
(function () {
    const wrapper = document.querySelector('.plyr__video-wrapper');
    const video = document.querySelector('.video');
    const maxWidth = Math.max(wrapper.scrollWidth, wrapper.offsetWidth, video.scrollWidth, video.offsetWidth);
    const maxHeight = Math.max(wrapper.scrollHeight, wrapper.offsetHeight, video.scrollHeight, video.offsetHeight);
    const rect = wrapper.getBoundingClientRect();
    return JSON.stringify({ maxWidth: maxWidth, maxHeight: maxHeight, xPosition: rect.left, yPosition: rect.top });
})();
)";

namespace {
using SharedView = GRefPtr<WebKitWebView>;
using ReplyHandler = void (*)(GObject*, GAsyncResult*, gpointer);

void evaluateInPage(const SharedView& view, const char* script, ReplyHandler handler, gpointer data)
{
    // No world name: the page's own world, where its document and elements are.
    webkit_web_view_evaluate_javascript(view.get(), script, -1, nullptr, nullptr, nullptr, handler, data);
}

void overlayRemovalReplied(GObject* view, GAsyncResult* result, gpointer)
{
    // No error is asked for here: a failed evaluation comes back as a null value, which the
    // handler logs as a failed removal; adoptGRef takes the returned reference.
    const GRefPtr<JSCValue> value = adoptGRef(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
    PageScripts::handleOverlayRemoval(value.get());
}

// data is the run's PageState, which outlives every reply.
void videoGeometryReplied(GObject* view, GAsyncResult* result, gpointer data)
{
    GUniqueOutPtr<GError> error;
    const GRefPtr<JSCValue> value = adoptGRef(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, error.outPtr()));
    PageScripts::handleVideoGeometry(value.get(), error.get(), *static_cast<PageState*>(data));
}
}

void PageScripts::run(std::string_view address, WebKitWebView* view, PageState& state)
{
    // An identity that decoded to an empty string counts as unknown, as does an absent one.
    if (address.find("playvideo") == std::string_view::npos || !state.identityNumber || state.identityNumber->empty())
        return;

    // Each queued task keeps the view alive until it has started its script.
    const SharedView sharedView(view);
    // Repeated updates on one address queue the removal once; leaving for another address and
    // coming back queues it again.
    if (state.lastOverlayURL != address) {
        state.lastOverlayURL = address;
        MainQueue::post([sharedView] { evaluateInPage(sharedView, kOverlayRemoval, overlayRemovalReplied, nullptr); });
    }
    MainQueue::post([sharedView, &state] { evaluateInPage(sharedView, kVideoGeometry, videoGeometryReplied, &state); });
}

void PageScripts::handleOverlayRemoval(JSCValue* value)
{
    // Only a JavaScript true counts as success: false (no overlay found) and null (evaluation
    // failed) both give the failure line.
    if (value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value))
        writeDiagnosticLine("Overlay removed successfully and viewModel updated.");
    else
        writeDiagnosticLine("Failed to remove overlay or overlay not found.");
}

void PageScripts::handleVideoGeometry(JSCValue* value, const GError* error, PageState& state)
{
    // A null or non-string result with no error object is dropped silently, leaving the geometry
    // as it was.
    if (!value || !jsc_value_is_string(value)) {
        if (error)
            writeDiagnosticLine(std::string("JavaScript evaluation error: ") + error->message);
        return;
    }
    const GUniquePtr<gchar> text(jsc_value_to_string(value));
    nlohmann::json geometry;
    try {
        // Malformed text throws; it is logged and the state keeps its previous geometry.
        geometry = nlohmann::json::parse(text.get());
    } catch (const nlohmann::json::exception& exception) {
        writeDiagnosticLine(std::string("JSON Parsing Error: ") + exception.what());
        return;
    }
    // One value that is not a number (a width that was not finite comes as
    // null) leaves all three as they were.
    if (!geometry.is_object())
        return;
    for (const auto& item : geometry.items()) {
        if (!item.value().is_number())
            return;
    }
    // A key missing from the reply gives nullopt, so its field is cleared rather than kept.
    const auto number = [&](const char* key) -> std::optional<double> {
        if (!geometry.contains(key))
            return std::nullopt;
        return geometry[key].get<double>();
    };
    // E.g. {"maxWidth":640,"maxHeight":360,"xPosition":0,"yPosition":52} sets maxHeight 360,
    // xPosition 0 and yPosition 52.
    state.maxHeight = number("maxHeight");
    state.xPosition = number("xPosition");
    state.yPosition = number("yPosition");
}
