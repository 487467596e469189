// Any page address through the identity step: the query is split by hand,
// the token is strict base64 and AES with padding, the result must be text.
#include "FuzzSupport.h"
#include "IdentityStep.h"

namespace {
// Valid UTF-8, where NUL counts as a character like any other.
bool isText(const std::string& value)
{
    for (std::size_t start = 0; start <= value.size();) {
        const auto end = std::min(value.find('\0', start), value.size());
        if (!g_utf8_validate_len(value.data() + start, end - start, nullptr))
            return false;
        start = end + 1;
    }
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    static const Settings settings = [] {
        auto defaults = Settings::defaults();
        defaults.examServiceOrigin = "https://sinav.example.org";
        return defaults;
    }();
    diagnostics.clear();

    PageState state;
    state.identityNumber = "earlier";
    IdentityStep::run(FuzzSupport::text(data, size), settings, state);

    if (state.identityNumber && !isText(*state.identityNumber))
        FuzzSupport::fail("an identity number that is not text");
    // The number is personal: the log never carries it whole.
    if (state.identityNumber && state.identityNumber->size() > 2) {
        for (const auto& line : diagnostics.lines()) {
            if (line == "identityNumber : " + *state.identityNumber)
                FuzzSupport::fail("the identity number went to the log");
        }
    }
    return 0;
}
