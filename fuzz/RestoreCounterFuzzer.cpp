// Any content of the restore counter file: read, advanced and written back,
// or reported and left alone.
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "PropertyList.h"
#include "RestoreCounter.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::DiagnosticSink diagnostics;
    static const auto file = RestoreCounter::fileIn(FuzzSupport::scratchFolder() / "state");
    diagnostics.clear();

    const std::string content(FuzzSupport::text(data, size));
    FileSystem::createDirectories(file.parent_path());
    if (!FileSystem::writeWholeFile(file, content).ok)
        FuzzSupport::fail("the counter file could not be prepared");

    // What the content should turn into: left alone when it is no property
    // list, advanced when it holds an integer count, else reset to 0.
    std::optional<std::int64_t> expected;
    {
        const auto parsed = PropertyList::parse(content);
        if (parsed.document) {
            const auto value = parsed.document->integerForKey("restoreCount");
            expected = !value ? 0 : *value == std::numeric_limits<std::int64_t>::max() ? *value : *value + 1;
        }
    }

    RestoreCounter::readRestoreCount(file);

    const auto stored = FileSystem::readWholeFile(file, nullptr);
    if (!stored)
        FuzzSupport::fail("the counter file is gone");
    if (!expected) {
        if (*stored != content)
            FuzzSupport::fail("an unreadable counter file was changed");
        return 0;
    }
    const auto reread = PropertyList::parse(*stored);
    if (!reread.document || stored->rfind("<?xml", 0) != 0)
        FuzzSupport::fail("the counter file was not written as an XML property list");
    if (reread.document->integerForKey("restoreCount") != expected)
        FuzzSupport::fail("the counter file holds the wrong count");
    return 0;
}
