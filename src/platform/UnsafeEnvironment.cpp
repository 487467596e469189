/*
 * Tells unsafe environment variable names apart and splits an environ-style array into entries
 * kept whole and names removed.
 */
#include "UnsafeEnvironment.h"

#include <array>

namespace UnsafeEnvironment {
namespace {
constexpr std::array<std::string_view, 8> kNames = {
    "GTK_DEBUG",   "WEBKIT_INSPECTOR_SERVER", "WEBKIT_INSPECTOR_HTTP_SERVER", "GTK_MODULES",
    "GOBJECT_DEBUG", "LD_PRELOAD",            "LD_AUDIT",                     "LD_LIBRARY_PATH",
};
// Every variable of the toolkit's inspector.
constexpr std::string_view kInspectorPrefix = "GTK_INSPECTOR_";
}

// A name is unsafe when it starts with the inspector prefix or equals one of the listed names
// exactly; comparison is case-sensitive.
bool isUnsafe(std::string_view name)
{
    if (name.starts_with(kInspectorPrefix))
        return true;
    for (const auto unsafe : kNames)
        if (name == unsafe)
            return true;
    return false;
}

Split split(const char* const* environment)
{
    Split result;
    // A null array gives an empty Split; the walk stops at the null terminator.
    for (auto entry = environment; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        // An entry without '=' has find return npos, so the whole entry is taken as the name.
        const auto name = text.substr(0, text.find('='));
        if (isUnsafe(name))
            result.removed.emplace_back(name);
        else
            result.kept.emplace_back(text);
    }
    return result;
}

}
