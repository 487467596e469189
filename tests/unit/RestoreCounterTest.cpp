/*
 * Drives RestoreCounter's read, save and default-file functions on files in a temporary folder,
 * then compares the diagnostic lines they print and the count left on disk. A table of
 * property-list contents, both XML and binary, runs through one parameterized test. That test
 * checks the printed lines, the stored count, and that the rewritten file is XML holding only
 * restoreCount. Separate tests cover text that is not a property list, a missing state folder, and
 * folders that cannot be written.
 */
#include "DiagnosticCapture.h"
#include "PropertyList.h"
#include "RestoreCounter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <limits>
#include <plist/plist.h>

namespace {
using Lines = std::vector<std::string>;

std::string xmlPlist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">"
        + body + "</plist>\n";
}

// Builds the count with libplist as an unsigned integer and serializes it to the binary format,
// freeing both the buffer and the dictionary before returning.
std::string binaryPlistWithCount(uint64_t value)
{
    plist_t dictionary = plist_new_dict();
    plist_dict_set_item(dictionary, "restoreCount", plist_new_uint(value));
    char* data = nullptr;
    uint32_t length = 0;
    plist_to_bin(dictionary, &data, &length);
    std::string bytes(data, length);
    plist_to_bin_free(data);
    plist_free(dictionary);
    return bytes;
}

// Empty when the file does not parse; otherwise whatever integerForKey returns for restoreCount.
std::optional<std::int64_t> storedCount(const std::filesystem::path& file)
{
    auto parsed = PropertyList::parse(readFile(file));
    return parsed.document ? parsed.document->integerForKey("restoreCount") : std::nullopt;
}

struct ReadCase {
    const char* name;
    std::string content;
    Lines expectedLines;
    // The count expected on disk after the read.
    std::optional<std::int64_t> expectedStored;
};

class RestoreCounterRead : public testing::TestWithParam<ReadCase> { };

const Lines kAdvancedFrom7 = {"Restore Count değeri: 7", "Yeni Restore Count değeri: 8",
                              "restorecount.plist dosyası güncellendi."};
const Lines kReplacedByDefault = {"restoreCount anahtarı bulunamadı, varsayılan değer kullanılacak.",
                                  "Varsayılan restorecount.plist dosyası oluşturuldu."};
// The largest int64 is kept rather than advanced, as LargestStaysPut expects: both printed values
// and the stored one equal it.
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

// Each case's name becomes the gtest name suffix, so names must stay letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreCounterRead,
    testing::Values(
        ReadCase{"Seven", xmlPlist("<dict><key>restoreCount</key><integer>7</integer></dict>"), kAdvancedFrom7, 8},
        ReadCase{"MinusOne", xmlPlist("<dict><key>restoreCount</key><integer>-1</integer></dict>"),
                 {"Restore Count değeri: -1", "Yeni Restore Count değeri: 0", "restorecount.plist dosyası güncellendi."},
                 0},
        ReadCase{"Text", xmlPlist("<dict><key>restoreCount</key><string>7</string></dict>"), kReplacedByDefault, 0},
        ReadCase{"ArrayRoot", xmlPlist("<array><integer>7</integer></array>"), kReplacedByDefault, 0},
        ReadCase{"WholeReal", xmlPlist("<dict><key>restoreCount</key><real>7.0</real></dict>"), kReplacedByDefault, 0},
        ReadCase{"Boolean", xmlPlist("<dict><key>restoreCount</key><true/></dict>"), kReplacedByDefault, 0},
        ReadCase{"OtherKeys",
                 xmlPlist("<dict><key>other</key><string>x</string><key>restoreCount</key><integer>7</integer></dict>"),
                 kAdvancedFrom7, 8},
        ReadCase{"Binary", binaryPlistWithCount(7), kAdvancedFrom7, 8},
        ReadCase{"LargestStaysPut",
                 xmlPlist("<dict><key>restoreCount</key><integer>" + std::to_string(kMax) + "</integer></dict>"),
                 {"Restore Count değeri: " + std::to_string(kMax), "Yeni Restore Count değeri: " + std::to_string(kMax),
                  "restorecount.plist dosyası güncellendi."},
                 kMax}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RestoreCounterRead, WritesTheLinesAndStoresTheValueAsXml)
{
    TempFolder temp;
    // fileIn gives the counter's path inside the state folder; writeFile creates that folder
    // before writing the content.
    const auto file = writeFile(RestoreCounter::fileIn(temp / "state"), GetParam().content);

    EXPECT_EQ(captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); }), GetParam().expectedLines);

    const auto stored = readFile(file);
    // rfind from position 0 is a starts-with test: even the binary input must come back as XML.
    EXPECT_EQ(stored.rfind("<?xml", 0), 0u) << stored;
    EXPECT_EQ(storedCount(file), GetParam().expectedStored);
    // Only the one key survives a rewrite.
    EXPECT_EQ(stored.find("other"), std::string::npos);
}

TEST(RestoreCounter, NotAPropertyListIsReportedAndLeftAlone)
{
    TempFolder temp;
    const auto file = writeFile(temp / "restorecount.plist", "this is not a property list");

    const auto lines = captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); });

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Dosya okunurken bir hata oluştu: ", 0), 0u) << lines[0];
    // The prefix must be followed by some error detail, not stand alone.
    EXPECT_GT(lines[0].size(), std::string("Dosya okunurken bir hata oluştu: ").size());
    // The unreadable file is not replaced by a default one.
    EXPECT_EQ(readFile(file), "this is not a property list");
}

TEST(RestoreCounter, MissingFolderIsCreatedWithADefaultFileAndLaterReadsAdvance)
{
    TempFolder temp;
    const auto folder = temp / "state" / "com.marlowen.korvalis.savedState";
    const auto file = RestoreCounter::fileIn(folder);

    // The first read finds neither the folder nor the file, so it creates both and stores 0; the
    // next two reads advance the count to 1 and then 2.
    EXPECT_EQ(captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); }),
              (Lines{"Dosya mevcut değil, varsayılan değerler kullanılacak.", "Dizin oluşturuldu: " + folder.string(),
                     "Varsayılan restorecount.plist dosyası oluşturuldu."}));
    EXPECT_EQ(storedCount(file), 0);

    EXPECT_EQ(captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); }),
              (Lines{"Restore Count değeri: 0", "Yeni Restore Count değeri: 1", "restorecount.plist dosyası güncellendi."}));
    captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); });
    EXPECT_EQ(storedCount(file), 2);
}

TEST(RestoreCounter, FailuresToWriteAreReportedAndDoNotStopTheCaller)
{
    TempFolder temp;
    // A file where the folder should be: the folder cannot be created.
    writeFile(temp / "blocked", "");
    // The folder cannot be made because a regular file holds its name; the function prints one
    // error line and returns normally.
    const auto lines = captureDiagnosticLines([&] { RestoreCounter::createDefaultRestoreCount(temp / "blocked" / "x.plist"); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Varsayılan dosya oluşturulurken bir hata oluştu: ", 0), 0u) << lines[0];

    // Saving into a folder that does not exist fails with one line, so save does not create
    // folders.
    const auto saveLines = captureDiagnosticLines([&] { RestoreCounter::saveRestoreCount(3, temp / "missing" / "x.plist"); });
    ASSERT_EQ(saveLines.size(), 1u);
    EXPECT_EQ(saveLines[0].rfind("Dosya kaydedilirken bir hata oluştu: ", 0), 0u) << saveLines[0];
}
}
