// Any reply of the blob fetch script: the blob address, the media type and the
// data address it carries, through decoding, file naming and saving. Whatever
// the page sends, files land only in the Downloads folder, under names that
// stay in it.
#include "DocumentDownload.h"
#include "DownloadFileName.h"
#include "FuzzSupport.h"
#include "GLibOwnership.h"

#include <jsc/jsc.h>

namespace {
namespace fs = std::filesystem;

void checkName(const std::string& name, const std::string& mimeType)
{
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
}
}

// JavaScriptCore frees its values at its own garbage collection, so every
// input looks like a leak and the leak check would run after each one. Leaks
// are looked for by the other targets; this one runs without.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char noLeakCheck[] = "-detect_leaks=0";
    arguments.push_back(noLeakCheck);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size() - 1);
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    static const fs::path home = [] {
        const auto folder = FuzzSupport::scratchFolder() / "home";
        fs::create_directories(folder);
        return folder;
    }();
    static const fs::path downloads = home / "Downloads";
    static JSCContext* const context = jsc_context_new(); // for the whole run
    static const DownloadDesktop desktop {
        nullptr,
        [](std::string*) -> std::optional<fs::path> {
            fs::create_directories(downloads);
            return downloads;
        },
        nullptr,
    };
    diagnostics.clear();

    // Three lines: the blob address, the media type, the data address.
    const auto parts = FuzzSupport::fields(data, size, 3);
    const std::string& blobAddress = parts[0];
    const std::string& mimeType = parts[1];
    const std::string& dataURL = parts[2];

    const GUniquePtr<GDateTime> now(g_date_time_new_now_local());
    checkName(DownloadFileName::make(blobAddress, mimeType, now.get()), mimeType);

    // The reply as the script builds it: a plain object of two texts.
    const GRefPtr<JSCValue> reply = adoptGRef(jsc_value_new_object(context, nullptr, nullptr));
    const GRefPtr<JSCValue> mimeValue = adoptGRef(jsc_value_new_string_from_bytes(
        context, GUniquePtr<GBytes>(g_bytes_new(mimeType.data(), mimeType.size())).get()));
    const GRefPtr<JSCValue> dataValue = adoptGRef(jsc_value_new_string_from_bytes(
        context, GUniquePtr<GBytes>(g_bytes_new(dataURL.data(), dataURL.size())).get()));
    jsc_value_object_set_property(reply.get(), "mimeType", mimeValue.get());
    jsc_value_object_set_property(reply.get(), "dataURL", dataValue.get());

    DocumentDownload::handleReply(blobAddress, reply.get(), nullptr, desktop);
    FuzzSupport::drainMainContext();

    // Only plain files directly in the Downloads folder.
    for (const auto& entry : fs::recursive_directory_iterator(home)) {
        if (entry.path() == downloads)
            continue;
        if (entry.path().parent_path() != downloads || !entry.is_regular_file())
            FuzzSupport::fail("something other than a file in Downloads: " + entry.path().string());
    }
    fs::remove_all(downloads);
    return 0;
}
