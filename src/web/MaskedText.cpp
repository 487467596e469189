#include "MaskedText.h"

#include "GLibOwnership.h"

#include <glib.h>

std::string MaskedText::of(const std::optional<std::string>& text)
{
    if (!text)
        return "nil";
    // Counting characters needs valid UTF-8; a broken byte counts as one
    // replacement character.
    const GUniquePtr<gchar> valid(g_utf8_make_valid(text->data(), static_cast<gssize>(text->size())));
    const glong length = g_utf8_strlen(valid.get(), -1);
    std::string masked = "<" + std::to_string(length) + " karakter";
    if (length > 2) {
        const char* lastTwo = g_utf8_offset_to_pointer(valid.get(), length - 2);
        masked += ", son iki: ";
        masked += lastTwo;
    }
    return masked + ">";
}
