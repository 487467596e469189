/*
 * Stores profiles in one folder and lists their identifiers. install reads the source file,
 * validates it through ProfileDocument, derives a file name from the identifier and writes it
 * atomically through a hidden temporary file. installedIdentifiers skips hidden files, so a
 * half-written install is never listed. Files that fail to read or parse during listing are
 * skipped silently, while install reports each failure with the path it concerns. fromEnvironment
 * picks the folder, honouring an override only in the development build.
 */
#include "ProfileFolder.h"

#include "BuildKind.h"
#include "ProfileDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileExtension = ".mobileconfig";
// Longest file name most file systems take.
constexpr std::size_t kMaximumFileName = 255;

std::optional<std::string> readWholeFile(const fs::path& file, std::string& error)
{
    // Opened first and checked with fstat afterwards, so the type test and the read concern the
    // same file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    struct stat status {};
    // A FIFO or device is refused before reading; a FIFO could block and a device might never
    // reach end of file. A set error also keeps the loop below from running.
    if (fstat(fd, &status) != 0)
        error = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        error = "not a regular file";
    char buffer[65536];
    while (error.empty()) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        // A read interrupted by a signal is retried; any other error ends the loop through the
        // error check.
        if (count > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            error = std::strerror(errno);
    }
    ::close(fd);
    if (!error.empty())
        return std::nullopt;
    return bytes;
}

// Writes next to the target and renames, so that show never sees half a file.
bool writeAtomically(const fs::path& target, const std::string& bytes, std::string& error)
{
    // The temporary lives in the target's own folder so rename stays on one file system and is
    // atomic; its leading '.' hides it from listings.
    std::string temporary = (target.parent_path() / ".install.XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp creates the file readable by its owner only; 0644 lets non-root readers list
    // installed profiles.
    bool written = fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero-byte write also counts as failure, so the loop cannot spin without progress.
        written = count > 0;
        done += written ? static_cast<std::size_t>(count) : 0;
    }
    // Synced before the rename so the new name never points at content still being flushed.
    written = written && fsync(fd) == 0;
    if (!written)
        error = std::strerror(errno);
    // Close is always called; its failure also counts as failure, and the earlier error message is
    // kept if one was set.
    written = ::close(fd) == 0 && written;
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}
}

ProfileFolder ProfileFolder::fromEnvironment()
{
    // Run as root through pkexec, the packaged tool must not let whoever
    // started it choose where a profile lands.
    if constexpr (kBuildKind == BuildKind::Development) {
        const char* overridden = std::getenv("KORVALIS_PROFILE_DIR");
        if (overridden && *overridden)
            return ProfileFolder(overridden);
    }
    return ProfileFolder(kDefaultPath);
}

ProfileFolder::Listing ProfileFolder::installedIdentifiers() const
{
    Listing listing;
    std::error_code error;
    // An error from exists falls through on purpose, so the directory iterator reports it.
    if (!fs::exists(path_, error) && !error)
        return listing;
    std::vector<fs::path> files;
    // The error_code overloads keep a vanished or unreadable folder from throwing; the loop stops
    // at the first error.
    for (fs::directory_iterator entry(path_, error), end; !error && entry != end; entry.increment(error)) {
        // Hidden files are installs under way.
        if (entry->path().filename().string().starts_with("."))
            continue;
        std::error_code typeError;
        // An entry whose type cannot be read is skipped rather than failing the whole listing.
        if (entry->is_regular_file(typeError))
            files.push_back(entry->path());
    }
    if (error) {
        listing.error = path_.string() + ": " + error.message();
        return listing;
    }
    // Sorting yields the file-name order the listing promises; directory iteration order is
    // unspecified.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string readError;
        auto bytes = readWholeFile(file, readError);
        if (!bytes)
            continue;
        if (auto read = ProfileDocument::read(*bytes); read.payloadIdentifier)
            listing.identifiers.push_back(*read.payloadIdentifier);
    }
    return listing;
}

ProfileFolder::InstallResult ProfileFolder::install(const fs::path& profileFile) const
{
    InstallResult result;
    std::string readError;
    auto bytes = readWholeFile(profileFile, readError);
    if (!bytes) {
        result.error = profileFile.string() + ": " + readError;
        return result;
    }
    auto read = ProfileDocument::read(*bytes);
    if (!read.payloadIdentifier) {
        result.error = profileFile.string() + ": " + read.error;
        return result;
    }
    result.identifier = *read.payloadIdentifier;
    auto fileName = fileNameFor(result.identifier);
    if (!fileName) {
        result.error = profileFile.string() + ": PayloadIdentifier is too long for a file name";
        return result;
    }
    std::error_code error;
    // Succeeds without error when the folder already exists.
    fs::create_directories(path_, error);
    if (error) {
        result.error = path_.string() + ": " + error.message();
        return result;
    }
    const auto target = path_ / *fileName;
    std::string writeError;
    // The bytes written are the ones just validated, not a second read of the source file.
    if (!writeAtomically(target, *bytes, writeError)) {
        result.error = target.string() + ": " + writeError;
        return result;
    }
    result.installedFile = target;
    return result;
}

std::optional<std::string> ProfileFolder::fileNameFor(const std::string& identifier)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string name;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        const auto c = static_cast<unsigned char>(identifier[i]);
        // A '.' is kept except at index 0, so "." and ".." cannot appear: "../x" becomes
        // "_2E._2Fx.mobileconfig". Escaping '_' as _5F keeps names unambiguous.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || (c == '.' && i > 0);
        if (kept) {
            name.push_back(static_cast<char>(c));
        } else {
            name += '_';
            name += kHex[c >> 4];
            name += kHex[c & 0xf];
        }
    }
    name += kFileExtension;
    // The limit includes the 13-character extension, so an identifier of 242 kept characters fits;
    // each escaped byte costs three.
    if (name.size() > kMaximumFileName)
        return std::nullopt;
    return name;
}
