// Any blob address and media type through the naming of a saved document:
// whatever the page's address and the engine's type, the file lands directly
// in the Downloads folder, under a name with its extension, valid UTF-8.
#include "DownloadFileName.h"
#include "FuzzSupport.h"
#include "GLibOwnership.h"

namespace {
namespace fs = std::filesystem;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path downloads = "/home/aday/İndirilenler";

    // Two lines: the blob address, the media type.
    const auto parts = FuzzSupport::fields(data, size, 2);
    const std::string& blobAddress = parts[0];
    const std::string& mimeType = parts[1];

    const GUniquePtr<GDateTime> now(g_date_time_new_now_local());
    const std::string name = DownloadFileName::make(blobAddress, mimeType, now.get());
    // (The name part may be empty: a last component that starts with a
    // question mark leaves nothing before it. Only an address the page made
    // up can have one, and such an address never fetches.)
    const std::string ending = "." + DownloadFileName::extensionFor(mimeType);
    if (!name.ends_with(ending))
        FuzzSupport::fail("a name without its extension: " + name);
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        FuzzSupport::fail("a name that is a path: " + name);
    if (!g_utf8_validate_len(name.data(), name.size(), nullptr))
        FuzzSupport::fail("a name that is not text");
    // The place the engine is told to write to.
    const fs::path file = downloads / name;
    if (file.parent_path() != downloads || file.filename() != name)
        FuzzSupport::fail("a file outside the Downloads folder: " + file.string());
    return 0;
}
