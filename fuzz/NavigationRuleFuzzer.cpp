// Any allowed-host list and any address the engine could ask about: a file
// is always refused, nothing is refused without a list but files, and what a
// refusal reports never carries a query or a fragment.
#include "FuzzSupport.h"
#include "GLibOwnership.h"
#include "NavigationRule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // First line: the setting's value; the rest: the address.
    const auto parts = FuzzSupport::fields(data, size, 2);
    const std::string& list = parts[0];
    const std::string& address = parts[1];
    if (address.find('\0') != std::string::npos)
        return 0;

    const AllowedHosts hosts(list, "http://127.0.0.1:47650");
    const auto refused = NavigationRule(hosts).refusal(address);

    const GUniquePtr<gchar> scheme(g_uri_parse_scheme(address.c_str()));
    const bool isFile = scheme && g_ascii_strcasecmp(scheme.get(), "file") == 0;
    if (isFile && !refused)
        FuzzSupport::fail("a file address went through");
    if (!hosts.restricts() && !isFile && refused)
        FuzzSupport::fail("refused without a list: " + address);
    if (refused && refused->find_first_of("?#") != std::string::npos)
        FuzzSupport::fail("a refusal reports a query or a fragment: " + *refused);
    if (hosts.restricts() && !hosts.allows("127.0.0.1"))
        FuzzSupport::fail("the exam service's own host is not allowed");
    return 0;
}
