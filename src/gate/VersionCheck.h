#pragma once

#include "AppData.h"
#include "HttpClient.h"

#include <functional>
#include <gio/gio.h>
#include <optional>
#include <sigc++/functors/slot.h>
#include <string>

// What the gate screen shows in its update alert.
struct UpdatePrompt {
    std::string appVersionMessage;
    std::optional<std::string> downloadURL;

    bool operator==(const UpdatePrompt&) const = default;
};

// Raises the update prompt on a gate screen. Bound to the screen
// (sigc::mem_fun on a sigc::trackable), it is never called once the screen
// is gone.
using RaisePrompt = sigc::slot<void(UpdatePrompt)>;

// Starts the check and returns at once. `raise` is called from the main
// queue, at most once. Cancelling stops the request: nothing is raised then.
void checkAppVersion(const std::optional<std::string>& ownVersion, const std::string& versionConfigOrigin,
                     GCancellable* cancellable, RaisePrompt raise);

// Asks the version-configuration endpoint under the origin; the completion
// runs once, later, on the main thread, with the reply's settings or with
// nothing when the request or its reply gave none; never once cancelled.
void fetchVersionConfig(const std::string& versionConfigOrigin, GCancellable* cancellable,
                        std::function<void(std::optional<AppData>)> completion);

// Turns a finished request into the reply's settings. A failed request and a
// body that is not JSON each write their line.
std::optional<AppData> appDataFromReply(const HttpClient::Reply& reply);

// Decides what a reply means for a gate screen running ownVersion. The prompt,
// if any, is raised from the main queue.
void handleVersionReply(const std::optional<AppData>& reply, const std::string& ownVersion, RaisePrompt raise);

// Raises the outdated-version prompt; the download address goes with it only
// when the text is an absolute address.
void showUpdateRequired(const std::string& requiredVersion, const std::optional<std::string>& downloadText,
                        const RaisePrompt& raise);
