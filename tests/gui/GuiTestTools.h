/*
 * Shared helpers for the gui tests. One runs an external desktop tool to its end. The other runs a
 * script in a web view and turns the main loop until the engine answers, so the caller gets the
 * result synchronously.
 */
#pragma once

#include "ChildProcess.h"
#include "GLibOwnership.h"
#include "MainLoopWait.h"
#include "Screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <webkit/webkit.h>

// Runs a desktop tool (xdotool, wmctrl) to its end.
inline void runDesktopTool(const std::vector<std::string>& argv)
{
    ChildProcess tool(argv);
    // This uses EXPECT, not ASSERT, so a status other than zero fails the test without stopping
    // the caller. The message carries the tool's name and its error output.
    EXPECT_EQ(tool.waitForExit(std::chrono::seconds(30)), 0) << argv[0] << ": " << tool.errorOutput();
}

// The value of a script run in the page, as text; absent on an error.
inline std::optional<std::string> evaluateScript(WebKitWebView* view, const std::string& script)
{
    struct Reply {
        bool done = false;
        std::optional<std::string> text;
    } reply;
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* reply = static_cast<Reply*>(data);
            const GRefPtr<JSCValue> value = adoptGRef(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            if (value) {
                const GUniquePtr<gchar> text(jsc_value_to_string(value.get()));
                reply->text = text.get();
            }
            // done is set on an error too, so the wait below ends either way; text then stays
            // empty, and the caller sees no value.
            reply->done = true;
        },
        &reply);
    EXPECT_TRUE(runMainLoopUntil([&] { return reply.done; }));
    return reply.text;
}
