#pragma once

#include "GLibOwnership.h"

// A data address a page handed over, read the way libsoup's
// soup_uri_decode_data_uri reads it. Documents arrive as the form that
// FileReader writes, data:<type>;base64,<text>, and are tens of megabytes
// long: that form is checked and decoded in the address's own buffer, with
// no copy; any other form goes through libsoup unchanged.
class DataAddress {
public:
    // Takes the text over; it may be null.
    explicit DataAddress(GUniquePtr<gchar> text);

    // Whether GLib takes the text as a URI (g_uri_is_valid with
    // G_URI_FLAGS_ENCODED). The plain base64 form always is one.
    bool isValidURI() const;
    // The bytes the address carries, or null when it does not decode. Leaves
    // this address empty: the bytes may have been decoded in its buffer.
    GUniquePtr<GBytes> takeBytes();

private:
    GUniquePtr<gchar> text_;
    // Where the base64 text begins when the address has the plain form;
    // null otherwise.
    char* plainBase64_ = nullptr;
};
