// Any settings file: read over the defaults and checked, never half-taken.
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "SettingsLoader.h"

// One path in the run's scratch folder, reused by every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    static const auto file = FuzzSupport::scratchFolder() / "settings.ini";
    diagnostics.clear();

    if (!FileSystem::writeWholeFile(file, std::string(FuzzSupport::text(data, size))).ok)
        FuzzSupport::fail("the settings file could not be prepared");
    const auto result = SettingsLoader::loadFile(file.string());

    // Exactly one outcome must hold: settings with an empty error, or no settings and a non-empty
    // error.
    if (result.settings.has_value() == !result.error.empty())
        FuzzSupport::fail("settings and an error, or neither");
    if (result.settings && !SettingsLoader::validate(*result.settings).empty())
        FuzzSupport::fail("settings taken that do not pass the check");
    // Only checks that ": " appears somewhere in the error, not which key it names.
    if (!result.settings && result.error.find(": ") == std::string::npos)
        FuzzSupport::fail("an error without its key: " + result.error);
    return 0;
}
