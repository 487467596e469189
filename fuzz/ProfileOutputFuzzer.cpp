// Any output of the profile tool, and any identifier: the search finds the
// identifier exactly where the raw bytes hold it, whatever surrounds it.
#include "FuzzSupport.h"
#include "ProfileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string kRequired = Settings::defaults().requiredProfileIdentifier;
    // First line: an identifier of the input's own ("=" for the real one);
    // the rest: what the tool printed.
    const auto parts = FuzzSupport::fields(data, size, 2);
    const std::string identifier = parts[0] == "=" ? kRequired : parts[0];
    const std::string& output = parts[1];

    const bool found = ProfileCheck::outputNamesProfile(output, identifier);

    // Decoding replaces ill-formed bytes one by one and keeps every well-formed
    // character, so for an identifier that is text (no NUL, no replacement
    // character of its own) the answer is a plain search of the raw bytes.
    const bool comparable = !identifier.empty() && identifier.find('\0') == std::string::npos
        && g_utf8_validate_len(identifier.data(), identifier.size(), nullptr)
        && identifier.find("\xEF\xBF\xBD") == std::string::npos;
    if (comparable && found != (output.find(identifier) != std::string::npos))
        FuzzSupport::fail("the search and the raw bytes disagree");
    return 0;
}
