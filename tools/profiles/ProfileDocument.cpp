/*
 * Checks that a byte buffer is a configuration profile and extracts its identifier. libplist
 * parses XML or binary input into a tree, owned here by a unique_ptr that calls plist_free. The
 * root must be a dictionary holding a non-empty string PayloadIdentifier without control
 * characters. Every rejection returns an explanatory message instead of an identifier.
 */
#include "ProfileDocument.h"

#include <cstdint>
#include <memory>
#include <plist/plist.h>

namespace {
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

bool hasControlCharacter(const std::string& text)
{
    // Bytes below 0x20 and DEL count, so a newline or tab inside an identifier is rejected.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}
}

namespace ProfileDocument {

ReadResult read(const std::string& bytes)
{
    // plist_from_memory takes a 32-bit length, so longer input cannot be passed on.
    if (bytes.empty() || bytes.size() > UINT32_MAX)
        return {std::nullopt, "not a property list"};
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    PlistPtr root(raw);
    if (!root)
        return {std::nullopt, "not a property list"};
    if (plist_get_node_type(root.get()) != PLIST_DICT)
        return {std::nullopt, "the property list is not a dictionary"};
    plist_t identifierNode = plist_dict_get_item(root.get(), "PayloadIdentifier");
    if (!identifierNode)
        return {std::nullopt, "the property list has no PayloadIdentifier"};
    if (plist_get_node_type(identifierNode) != PLIST_STRING)
        return {std::nullopt, "PayloadIdentifier is not a string"};
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(identifierNode, &length);
    // The reported length is used rather than the NUL, and a null pointer is treated as empty,
    // which the next check then rejects.
    std::string identifier(text ? text : "", text ? length : 0);
    if (identifier.empty())
        return {std::nullopt, "PayloadIdentifier is empty"};
    // show prints one identifier per line.
    if (hasControlCharacter(identifier))
        return {std::nullopt, "PayloadIdentifier contains control characters"};
    return {std::move(identifier), {}};
}

}
