// Any body of the version endpoint's reply: JSON parsing, the settings walk,
// the version comparison and the download address check.
#include "FuzzSupport.h"
#include "VersionCheck.h"
#include "VersionComparison.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    diagnostics.clear();

    HttpClient::Reply reply;
    reply.body = std::string(FuzzSupport::text(data, size));
    reply.status = 200;
    const auto appData = appDataFromReply(reply);
    if (!appData)
        return 0;

    // The comparison is an order: reversing the sides reverses the answer.
    const std::string ownVersion = "1.0.0";
    const auto forward = compareVersionTexts(ownVersion, appData->macVersion);
    const auto backward = compareVersionTexts(appData->macVersion, ownVersion);
    if ((forward < 0) != (backward > 0) || (forward == 0) != (backward == 0))
        FuzzSupport::fail("the version comparison is not antisymmetric");
    if (compareVersionTexts(appData->macVersion, appData->macVersion) != 0)
        FuzzSupport::fail("a version is not equal to itself");

    if (isUpdateRequired(ownVersion, appData->macVersion)) {
        std::optional<UpdatePrompt> raised;
        showUpdateRequired(appData->macVersion, appData->macDownload, [&](UpdatePrompt prompt) { raised = prompt; });
        if (!raised || (raised->downloadURL && raised->downloadURL != appData->macDownload))
            FuzzSupport::fail("the prompt does not carry the reply's download address");
    }
    return 0;
}
