/*
 * Wraps a libplist tree. parse turns bytes in any form libplist reads into a PropertyList that
 * owns the root node and frees it on destruction. xmlForIntegerDictionary builds a dictionary and
 * writes it as XML, freeing the tree and the buffer through the unique_ptr deleters. integerForKey
 * looks only at a root dictionary.
 */
#include "PropertyList.h"

#include <cstring>
#include <plist/plist.h>

namespace {
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct XmlDeleter {
    void operator()(char* xml) const { plist_to_xml_free(xml); }
};

bool looksLikeBinary(const std::string& bytes)
{
    // Binary property lists begin with the eight bytes "bplist00"; this only chooses the error's
    // wording.
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
}
}

PropertyList::ParseResult PropertyList::parse(const std::string& bytes)
{
    if (bytes.empty())
        return {nullptr, "the file is empty, it is not a property list"};
    // plist_from_memory takes a 32-bit length, so larger input is refused before the cast could
    // truncate it.
    if (bytes.size() > UINT32_MAX)
        return {nullptr, "the file is too large for a property list"};
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    if (!root)
        return {nullptr, looksLikeBinary(bytes) ? "the binary property list is damaged"
                                                : "the data is not in a property list format"};
    return {std::unique_ptr<PropertyList>(new PropertyList(root)), {}};
}

std::optional<std::string> PropertyList::xmlForIntegerDictionary(const std::map<std::string, std::int64_t>& values)
{
    PlistPtr dictionary(plist_new_dict());
    for (const auto& [key, value] : values)
        // libplist 2.2 keeps every integer unsigned; the bits round-trip.
        plist_dict_set_item(dictionary.get(), key.c_str(), plist_new_uint(static_cast<uint64_t>(value)));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dictionary.get(), &xml, &length);
    if (!xml)
        return std::nullopt;
    // Held only so the buffer is freed once it has been copied into the returned string.
    std::unique_ptr<char, XmlDeleter> owned(xml);
    return std::string(xml, length);
}

PropertyList::~PropertyList()
{
    plist_free(static_cast<plist_t>(root_));
}

bool PropertyList::rootIsDictionary() const
{
    return plist_get_node_type(static_cast<plist_t>(root_)) == PLIST_DICT;
}

std::optional<std::int64_t> PropertyList::integerForKey(const std::string& key) const
{
    if (!rootIsDictionary())
        return std::nullopt;
    plist_t item = plist_dict_get_item(static_cast<plist_t>(root_), key.c_str());
    if (!item || plist_get_node_type(item) != PLIST_UINT)
        return std::nullopt;
    uint64_t value = 0;
    plist_get_uint_val(item, &value);
    // Casting back restores the sign written above: -1 is stored as 18446744073709551615 and read
    // back as -1.
    return static_cast<std::int64_t>(value);
}
