/*
 * Wraps std::filesystem, stdio and a few Linux calls so every failure comes back as a quoted-path
 * description instead of an exception. Each function is standalone. FileDescriptor and FileCloser
 * close what they hold on every early return. Results are Result or Listing values whose error
 * text starts with the path in quotes, for example "\"/tmp/x\": No such file or directory".
 */
#include "FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gio/gio.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

namespace FileSystem {
namespace {
std::string describe(const std::filesystem::path& path, const std::string& message)
{
    return "\"" + path.string() + "\": " + message;
}

std::string describeErrno(const std::filesystem::path& path, int error)
{
    return describe(path, std::strerror(error));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns a raw descriptor and closes it on destruction unless open failed (negative value); not
// copyable, so there is exactly one close.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) { }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
}

bool exists(const std::filesystem::path& path)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling symlink counts as existing; any error
    // yields a not-found status and therefore false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

Listing list(const std::filesystem::path& folder, bool includeHidden)
{
    Listing listing;
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, error);
    if (error) {
        listing.error = describe(folder, error.message());
        return listing;
    }
    // increment(error) reports failures through error instead of throwing; on an error the
    // iterator becomes the end iterator and the loop stops.
    for (const auto end = std::filesystem::directory_iterator(); iterator != end; iterator.increment(error)) {
        const auto name = iterator->path().filename().string();
        // The empty-name check keeps front() from being called on an empty string.
        if (includeHidden || name.empty() || name.front() != '.')
            listing.entries.push_back(iterator->path());
    }
    if (error) {
        listing.error = describe(folder, error.message());
        // A listing that failed partway returns no entries at all, only the error.
        listing.entries.clear();
    }
    // Directory order is whatever the file system hands out; a stable order
    // makes "entries after the failure stay" mean the same on every run.
    std::sort(listing.entries.begin(), listing.entries.end());
    return listing;
}

Result remove(const std::filesystem::path& path)
{
    std::error_code error;
    // A path that does not exist removes nothing and reports no error, so it counts as success.
    std::filesystem::remove_all(path, error);
    if (!error)
        return {};
    auto result = Result::failure(describe(path, error.message()));
    // Described as a GIO error, the form the rest of the desktop logs in.
    const auto code = error.category() == std::system_category() || error.category() == std::generic_category()
        ? static_cast<int>(g_io_error_from_errno(error.value()))
        : static_cast<int>(G_IO_ERROR_FAILED);
    // For example ENOENT yields "Error Domain=g-io-error-quark Code=1 \"No such file or
    // directory\" UserInfo={errno=2, path=/x}"; errors from other categories use
    // G_IO_ERROR_FAILED.
    result.fullDescription = "Error Domain=" + std::string(g_quark_to_string(G_IO_ERROR)) + " Code=" + std::to_string(code)
        + " \"" + error.message() + "\" UserInfo={errno=" + std::to_string(error.value()) + ", path=" + path.string() + "}";
    return result;
}

Result clearImmutable(const std::filesystem::path& path)
{
    // Read-only is enough for the flag ioctls and also opens folders; O_NONBLOCK keeps a FIFO or
    // device from blocking the open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return Result::failure(describeErrno(path, errno));
    int flags = 0;
    if (::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) {
        // A file system without attribute flags has nothing to clear.
        if (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL)
            return {};
        return Result::failure(describeErrno(path, errno));
    }
    if (!(flags & FS_IMMUTABLE_FL))
        return {};
    // Only the immutable bit is cleared; other attribute flags are written back as they were.
    flags &= ~FS_IMMUTABLE_FL;
    if (::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) != 0)
        return Result::failure(describeErrno(path, errno));
    return {};
}

Result createDirectories(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return Result::failure(describe(folder, error.message()));
    return {};
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (error)
            *error = describeErrno(path, errno);
        return std::nullopt;
    }
    std::string bytes;
    // Reads in 64 KiB chunks until fread returns 0, then uses ferror to tell end of file from a
    // read failure.
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, count);
    if (std::ferror(file.get())) {
        if (error)
            *error = describeErrno(path, errno ? errno : EIO);
        return std::nullopt;
    }
    return bytes;
}

Result writeWholeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::FILE* raw = std::fopen(path.c_str(), "wb");
    if (!raw)
        return Result::failure(describeErrno(path, errno));
    std::unique_ptr<std::FILE, FileCloser> file(raw);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        return Result::failure(describeErrno(path, errno ? errno : EIO));
    // A full disk can show only when the data reaches the file system.
    if (::fsync(::fileno(file.get())) != 0 && errno != EINVAL)
        return Result::failure(describeErrno(path, errno));
    // release() hands the FILE to fclose here so its result can be checked, and the holder does
    // not close it a second time.
    if (std::fclose(file.release()) != 0)
        return Result::failure(describeErrno(path, errno));
    return {};
}

Result openForWriting(const std::filesystem::path& path)
{
    // No O_TRUNC, so existing contents stay; the mode is reduced by the umask, and the descriptor
    // closes at the end of the scope.
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0)
        return Result::failure(describeErrno(path, errno));
    return {};
}

}
