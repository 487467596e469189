/*
 * Joins the origin, serial number and client key into the login address. For logging, it finds the
 * key marker in that address again and masks the key behind it.
 */
#include "LoginAddress.h"

namespace {
const std::string kKeyItem = "&xppKey=";
constexpr std::size_t kVisibleKeyCharacters = 4;
}

std::string makeLoginAddress(const Settings& settings, const std::optional<std::string>& serialNumber)
{
    return settings.examServiceOrigin + "/login/login?param=" + serialNumber.value_or("Unknown") + kKeyItem
        + settings.clientKey;
}

std::string loginAddressForLog(const std::string& loginAddress)
{
    // The search takes the last marker, so the text after it is the client key itself.
    const auto start = loginAddress.rfind(kKeyItem);
    if (start == std::string::npos)
        return loginAddress;
    const auto keyStart = start + kKeyItem.size();
    std::string masked = loginAddress;
    const auto keyLength = masked.size() - keyStart;
    // A key of four characters or fewer is masked in full; a 10-character key keeps its last four.
    // Dashes stay, so the key's grouping still shows.
    const auto hidden = keyLength > kVisibleKeyCharacters ? keyLength - kVisibleKeyCharacters : keyLength;
    for (std::size_t i = keyStart; i < keyStart + hidden; ++i)
        if (masked[i] != '-')
            masked[i] = '*';
    return masked;
}
