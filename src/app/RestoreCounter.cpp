/*
 * Keeps a count in an XML property list under one integer key. Each read advances it by one; a
 * missing file or key writes 0; a file that cannot be read or parsed is logged and left alone.
 * Every path writes at least one diagnostic line, and nothing is returned to the caller.
 */
#include "RestoreCounter.h"

#include "Diagnostics.h"
#include "FileSystem.h"
#include "PropertyList.h"

#include <limits>
#include <string>

namespace RestoreCounter {
namespace {
const char* const kKey = "restoreCount";

// A serialisation failure comes back as a failed result, so callers log it like a write error.
FileSystem::Result writeCounterFile(std::int64_t value, const std::filesystem::path& file)
{
    auto xml = PropertyList::xmlForIntegerDictionary({{kKey, value}});
    if (!xml)
        return FileSystem::Result::failure("the property list could not be serialized");
    return FileSystem::writeWholeFile(file, *xml);
}
}

std::filesystem::path fileIn(const std::filesystem::path& savedStateFolder)
{
    return savedStateFolder / "restorecount.plist";
}

void readRestoreCount(const std::filesystem::path& file)
{
    // A missing file counts as a first run: 0 is written, not 1, and the next read turns it into
    // 1.
    if (!FileSystem::exists(file)) {
        writeDiagnosticLine("Dosya mevcut değil, varsayılan değerler kullanılacak.");
        createDefaultRestoreCount(file);
        return;
    }
    std::string readError;
    auto bytes = FileSystem::readWholeFile(file, &readError);
    if (!bytes) {
        writeDiagnosticLine("Dosya okunurken bir hata oluştu: " + readError);
        return;
    }
    auto parsed = PropertyList::parse(*bytes);
    if (!parsed.document) {
        writeDiagnosticLine("Dosya okunurken bir hata oluştu: " + parsed.error);
        return;
    }
    // A key that integerForKey does not return, absent or not an integer, falls through to the
    // reset to 0.
    if (auto value = parsed.document->integerForKey(kKey)) {
        writeDiagnosticLine("Restore Count değeri: " + std::to_string(*value));
        updateRestoreCount(*value, file);
        return;
    }
    writeDiagnosticLine("restoreCount anahtarı bulunamadı, varsayılan değer kullanılacak.");
    createDefaultRestoreCount(file);
}

void createDefaultRestoreCount(const std::filesystem::path& file)
{
    const auto folder = file.parent_path();
    // The folder chain is made only when missing, so an existing folder adds no line.
    if (!FileSystem::exists(folder)) {
        if (auto created = FileSystem::createDirectories(folder); !created.ok) {
            writeDiagnosticLine("Varsayılan dosya oluşturulurken bir hata oluştu: " + created.error);
            return;
        }
        writeDiagnosticLine("Dizin oluşturuldu: " + folder.string());
    }
    if (auto written = writeCounterFile(0, file); !written.ok) {
        writeDiagnosticLine("Varsayılan dosya oluşturulurken bir hata oluştu: " + written.error);
        return;
    }
    writeDiagnosticLine("Varsayılan restorecount.plist dosyası oluşturuldu.");
}

void updateRestoreCount(std::int64_t currentValue, const std::filesystem::path& file)
{
    // The largest value stays where it is rather than wrapping to a negative.
    const auto newValue = currentValue == std::numeric_limits<std::int64_t>::max() ? currentValue : currentValue + 1;
    // Logged before the write, so the line appears even when saving fails; a stored 4 logs and
    // writes 5.
    writeDiagnosticLine("Yeni Restore Count değeri: " + std::to_string(newValue));
    saveRestoreCount(newValue, file);
}

// The written list holds only the count key, so other keys of the old file are not carried over.
void saveRestoreCount(std::int64_t value, const std::filesystem::path& file)
{
    if (auto written = writeCounterFile(value, file); !written.ok) {
        writeDiagnosticLine("Dosya kaydedilirken bir hata oluştu: " + written.error);
        return;
    }
    writeDiagnosticLine("restorecount.plist dosyası güncellendi.");
}
}
