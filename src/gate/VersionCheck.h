#pragma once

#include "AppData.h"
#include "HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the gate screen shows in its update alert.
struct UpdatePrompt {
    std::string appVersionMessage;
    std::optional<std::string> downloadURL;

    bool operator==(const UpdatePrompt&) const = default;
};

// Starts the check and returns at once. `raise` is called on the main thread, at most once, and only
// while `screen` can still be locked (a gate screen that is gone drops the reply).
void checkAppVersion(const std::optional<std::string>& ownVersion, const std::string& versionConfigOrigin,
                     std::weak_ptr<void> screen, std::function<void(UpdatePrompt)> raise);

// Asks the version-configuration endpoint under the origin; the completion
// runs once, later, on the main thread, with the reply's settings or with
// nothing when the request or its reply gave none.
void fetchVersionConfig(const std::string& versionConfigOrigin,
                        std::function<void(std::optional<AppData>)> completion);

// Turns a finished request into the reply's settings. A failed request and a
// body that is not JSON each write their line.
std::optional<AppData> appDataFromReply(const HttpClient::Reply& reply);

// Decides what a reply means for a gate screen running ownVersion. The prompt,
// if any, is raised from the main queue.
void handleVersionReply(const std::optional<AppData>& reply, const std::string& ownVersion,
                        std::weak_ptr<void> screen, std::function<void(UpdatePrompt)> raise);

// Raises the outdated-version prompt; the download address goes with it only
// when the text is an absolute address.
void showUpdateRequired(const std::string& requiredVersion, const std::optional<std::string>& downloadText,
                        const std::function<void(UpdatePrompt)>& raise);
