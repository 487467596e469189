/*
 * Reads the hardware serial from the first source whose file can be read, and returns it trimmed.
 * A readable source holding only blanks yields an empty string; the next source is not tried.
 */
#include "PlatformSerialNumber.h"

#include "FileSystem.h"

namespace PlatformSerialNumber {
namespace {
std::string trimmed(const std::string& text)
{
    const char* const blank = " \t\r\n\v\f";
    // Everything from the first NUL on is dropped: "ABC\0" keeps "ABC". Without a NUL, npos keeps
    // the whole text.
    auto end = text.find('\0');
    std::string value = text.substr(0, end);
    const auto first = value.find_first_not_of(blank);
    if (first == std::string::npos)
        return {};
    const auto last = value.find_last_not_of(blank);
    return value.substr(first, last - first + 1);
}
}

std::vector<std::filesystem::path> defaultSources()
{
    return {"/sys/class/dmi/id/product_serial", "/sys/firmware/devicetree/base/serial-number"};
}

std::optional<std::string> read(const std::vector<std::filesystem::path>& sources)
{
    for (const auto& source : sources)
        if (auto content = FileSystem::readWholeFile(source, nullptr))
            return trimmed(*content);
    return std::nullopt;
}
}
