/*
 * Makes a uniquely named folder with mkdtemp. On destruction it walks the tree clearing immutable
 * flags, then removes it, because an immutable file cannot be deleted. Small helpers write and
 * read whole files and set or clear that flag.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalis-test.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why pattern's own buffer is passed.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // The error_code overloads keep the destructor from throwing. Files the walk cannot reach keep
    // their flag, and remove_all then skips them.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        setImmutable(it->path(), false);
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // Opened in binary mode, so the bytes are written unchanged, and an existing file is
    // truncated.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string readFile(const std::filesystem::path& path)
{
    // A missing file yields an empty string instead of an error.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool setImmutable(const std::filesystem::path& path, bool immutable)
{
    // O_NOFOLLOW refuses symbolic links, so a link's target is never flagged. O_NONBLOCK keeps a
    // FIFO from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // Only the immutable bit changes; the file's other flags are written back as read.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    // False when the open or either ioctl fails.
    return ok;
}
