#include "DiagnosticCapture.h"
#include "PropertyList.h"
#include "RestoreCounter.h"
#include "TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

// The restore counter on a disk with no room left: a 64 KiB tmpfs, filled to
// the last byte. Needs the right to mount; skipped without it.
namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class FullDisk {
public:
    FullDisk()
    {
        fs::create_directories(mountPoint_);
        mounted_ = ::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return mounted_; }
    const fs::path& path() const { return mountPoint_; }

    // Takes every byte that is left.
    void fill()
    {
        const int file = ::open((mountPoint_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const std::string block(4096, 'x');
        while (::write(file, block.data(), block.size()) > 0) { }
        while (::write(file, "x", 1) > 0) { }
        EXPECT_EQ(errno, ENOSPC);
        ::close(file);
    }

private:
    TempFolder temp_;
    fs::path mountPoint_ = temp_ / "disk";
    bool mounted_ = false;
};

TEST(RestoreCounterFullDisk, ADefaultFileThatFindsNoRoomIsReportedAndTheCallerGoesOn)
{
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const auto file = RestoreCounter::fileIn(disk.path() / "state");
    fs::create_directories(file.parent_path());
    disk.fill();

    const auto lines = captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Dosya mevcut değil, varsayılan değerler kullanılacak.");
    EXPECT_TRUE(lines[1].starts_with("Varsayılan dosya oluşturulurken bir hata oluştu: ")) << lines[1];
    EXPECT_NE(lines[1].find("No space left on device"), std::string::npos) << lines[1];

    // What the failed write left (an empty file) is reported at the next
    // read and left alone; nothing stops the caller.
    const auto next = captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); });
    ASSERT_EQ(next.size(), 1u);
    EXPECT_TRUE(next[0].starts_with("Dosya okunurken bir hata oluştu: ")) << next[0];
}

TEST(RestoreCounterFullDisk, AnAdvancedCountFitsWhereTheOldOneWas)
{
    FullDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    const auto file = RestoreCounter::fileIn(disk.path() / "state");
    captureDiagnosticLines([&] {
        RestoreCounter::readRestoreCount(file);
        RestoreCounter::readRestoreCount(file);
    });
    disk.fill();

    // The file is rewritten in place: the room the old content freed takes
    // the new one.
    EXPECT_EQ(captureDiagnosticLines([&] { RestoreCounter::readRestoreCount(file); }),
              (Lines{"Restore Count değeri: 1", "Yeni Restore Count değeri: 2", "restorecount.plist dosyası güncellendi."}));
    const auto stored = PropertyList::parse(readFile(file));
    ASSERT_TRUE(stored.document);
    EXPECT_EQ(stored.document->integerForKey("restoreCount"), 2);
}
}
