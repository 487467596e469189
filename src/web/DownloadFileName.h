#pragma once

#include <glib.h>
#include <string>
#include <string_view>

// The name a downloaded document is saved under: the last path component of
// its blob address (or a dated fallback) and an extension for its media type.
// A name never leads out of the folder it is saved in.
class DownloadFileName {
public:
    // now is the local time used by the fallback name.
    static std::string make(std::string_view blobAddress, std::string_view mimeType, GDateTime* now);

    static std::string namePart(std::string_view blobAddress, GDateTime* now);
    static std::string extensionFor(std::string_view mimeType);
    static std::string fallbackName(GDateTime* now);
};
