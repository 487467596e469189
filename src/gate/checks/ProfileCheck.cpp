/*
 * Runs the profile tool through Subprocess and searches what it printed for the required
 * identifier. The two public forms share runProfileTool, so both use the same arguments and time
 * limit. They differ only in how a failure is reported: the gate's form gives no answer, the
 * guards' form gives false.
 */
#include "ProfileCheck.h"

#include "Diagnostics.h"
#include "GLibOwnership.h"
#include "Subprocess.h"

#include <string_view>

namespace ProfileCheck {
namespace {
Subprocess::Output runProfileTool(const Settings& settings, GCancellable* cancellable = nullptr)
{
    return Subprocess::runAndRead(settings.profileToolPath, {"show"}, {kTimeLimit, cancellable});
}
}

std::optional<bool> checkProfile(const Settings& settings)
{
    const auto output = runProfileTool(settings);
    // A timed-out run is handled like one that never started, so no partial output is searched.
    if (!output.launched || output.timedOut) {
        writeDiagnosticLine("Hata: " + output.launchError);
        return std::nullopt;
    }
    writeDiagnosticLine(std::to_string(output.standardOutput.size()) + " bytes");
    return outputNamesProfile(output.standardOutput, settings.requiredProfileIdentifier);
}

// Bytes that are not UTF-8 (and NUL) become U+FFFD one by one, so the text after them
// stays searchable.
bool outputNamesProfile(const std::string& output, const std::string& identifier)
{
    GUniquePtr<gchar> decoded(g_utf8_make_valid(output.data(), static_cast<gssize>(output.size())));
    return std::string_view(decoded.get()).find(identifier) != std::string_view::npos;
}

bool isProfileInstalled(const Settings& settings, GCancellable* cancellable)
{
    const auto output = runProfileTool(settings, cancellable);
    // Tested before the failure branch, so a cancelled run returns false without writing any line.
    if (output.cancelled)
        return false;
    if (!output.launched || output.timedOut) {
        writeDiagnosticLine("Mobil konfigürasyon durumu kontrol edilemedi: " + output.launchError);
        return false;
    }
    return outputNamesProfile(output.standardOutput, settings.requiredProfileIdentifier);
}

}
