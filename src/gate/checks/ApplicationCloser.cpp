/*
 * Decides which running applications stand in the way of the exam and closes them.
 * confirmClosingApplications lists the applications outside the gate keep list in a modal alert
 * and reports whether to go on, while terminateOtherApplications asks every application outside a
 * wider keep list to quit and returns those it asked. Both go through isKept, which spares the
 * current process and matches bundle identifiers exactly; an application without an identifier is
 * kept only when it is the current one.
 */
#include "ApplicationCloser.h"

#include "Diagnostics.h"

#include <algorithm>
#include <array>
#include <string>

namespace ApplicationCloser {
namespace {
// Our own identifier keeps a second copy of the application alive.
const std::array<std::string, 4> kGateKeepList = {
    "com.apple.finder",
    "com.apple.dock",
    BundleInfo::kBundleIdentifier,
    "com.apple.Spotlight",
};

// System agents that the alert may list but the sweep never asks to quit.
const std::array<std::string, 8> kSweepKeepList = {
    "com.apple.finder",
    "com.apple.dock",
    "com.apple.systemuiserver",
    "com.apple.WindowServer",
    "com.apple.loginwindow",
    BundleInfo::kBundleIdentifier,
    "com.apple.wallpaper.agent",
    "com.apple.Spotlight",
};

// Named applications beyond this count collapse into a closing "..." line.
constexpr std::size_t kMaximumListedNames = 5;

// Templated on size so both keep lists, of different lengths, share one check.
template<std::size_t Size>
bool isKept(const RunningApplication& application, const std::array<std::string, Size>& keepList)
{
    if (application.isCurrentApplication)
        return true;
    const auto& identifier = application.bundleIdentifier;
    return identifier && std::find(keepList.begin(), keepList.end(), *identifier) != keepList.end();
}

std::string nameText(const std::vector<RunningApplication>& listed)
{
    std::string text;
    std::size_t names = 0;
    for (const auto& application : listed) {
        // Unnamed applications take no slot in the count.
        if (!application.localizedName)
            continue;
        // Checked before appending, so a sixth named application adds "\n..." and stops; with
        // exactly five, no ellipsis appears.
        if (names == kMaximumListedNames)
            return text + "\n...";
        // names++ is zero only for the first name, which therefore gets no leading newline.
        text += (names++ ? "\n" : "") + *application.localizedName;
    }
    return text;
}
}

bool confirmClosingApplications(RunningApplicationSource& applications, AlertPresenter& alerts,
                                const BundleInfo& bundle, const std::function<void()>& terminateApplication)
{
    // Written first, even when nothing needs closing.
    writeDiagnosticLine("Uygulamanın Sürümü " + bundle.shortVersionString().value_or("Bilinmiyor"));

    std::vector<RunningApplication> listed;
    for (auto& application : applications.runningApplications())
        if (isListedForClosing(application))
            listed.push_back(std::move(application));
    // Applications without a name still count: they are closed all the same.
    if (listed.empty()) {
        writeDiagnosticLine("Kapatılacak uygulama yok.");
        // True means the caller goes on to the exam.
        return true;
    }

    const int answer = alerts.runModal(Alert{
        "Devam edebilmek için aşağıdaki açık uygulamalar kapatılacak, onaylıyor musunuz?",
        "Açık olan uygulamalar:\n" + nameText(listed),
        Alert::Style::Warning,
        {"Evet", "Hayır"},
        std::nullopt,
    });
    // Index 0 is "Evet".
    if (answer == 0)
        return true;
    // Dismissal returns false without ending; "Hayır" or any other index ends the application
    // first.
    if (answer != AlertPresenter::kDismissed)
        terminateApplication();
    return false;
}

bool isListedForClosing(const RunningApplication& application)
{
    return !isKept(application, kGateKeepList);
}

bool isAskedToQuit(const RunningApplication& application)
{
    return !isKept(application, kSweepKeepList);
}

std::vector<RunningApplication> terminateOtherApplications(RunningApplicationSource& applications)
{
    std::vector<RunningApplication> asked;
    for (auto& application : applications.runningApplications()) {
        if (!isAskedToQuit(application))
            continue;
        // Asked before the move, which leaves application in a moved-from state.
        applications.terminate(application);
        asked.push_back(std::move(application));
    }
    return asked;
}

}
