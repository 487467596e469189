/*
 * Walks an absolute path one component at a time inside a chosen tree. At the root and at each
 * folder or file it reaches, lstat must show an owner of root or the tree's trusted owner, with no
 * group or other write bit. Symbolic links are not judged themselves: their target's components go
 * to the front of the pending queue and are walked the same way, up to kMaximumLinks. The status
 * of the last lookup is then tested against the expected kind.
 */
#include "RootOwnership.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace RootOwnership {
namespace {
// As many as the kernel follows in one lookup.
constexpr int kMaximumLinks = 40;

std::string modeText(mode_t mode)
{
    char text[8];
    // Only the permission bits are printed, as four octal digits: mode 0100664 prints "0664".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string ownershipProblem(const struct stat& status, const Tree& tree)
{
    // uid 0 passes in every tree, so a trustedOwner of 0 adds nothing.
    if (status.st_uid != 0 && status.st_uid != tree.trustedOwner)
        return "is owned by uid " + std::to_string(status.st_uid) + ", not by root";
    if (status.st_mode & S_IWGRP)
        return "is writable by its group (mode " + modeText(status.st_mode) + ")";
    if (status.st_mode & S_IWOTH)
        return "is writable by others (mode " + modeText(status.st_mode) + ")";
    return {};
}

std::string expectationProblem(const struct stat& status, Expected expected)
{
    switch (expected) {
    case Expected::Folder:
        return S_ISDIR(status.st_mode) ? "" : "is not a folder";
    case Expected::File:
        return S_ISREG(status.st_mode) ? "" : "is not a regular file";
    case Expected::Executable:
        if (!S_ISREG(status.st_mode))
            return "is not a regular file";
        return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) ? "" : "is not executable";
    }
    return {};
}

void prependParts(std::deque<std::string>& pending, const fs::path& path)
{
    std::deque<std::string> parts;
    for (const auto& part : path.relative_path())
        parts.push_back(part.string());
    // Inserted at the front, so a link's target is walked before the names that followed the link.
    // Walking "/a/l/b" with l pointing to "x/y" goes on with x, y, b.
    pending.insert(pending.begin(), parts.begin(), parts.end());
}
}

std::string problem(const std::string& path, Expected expected, const Tree& tree)
{
    const fs::path requested(path);
    if (!requested.is_absolute())
        return path + ": is not an absolute path";

    // Walked one name at a time, so that each folder is looked at as it is
    // entered and a link's target is walked the same way.
    std::deque<std::string> pending;
    prependParts(pending, requested);
    fs::path reached = "/";
    struct stat status {};
    const auto lookUp = [&](const fs::path& inside) -> std::string {
        const fs::path real = tree.root / inside.relative_path();
        // lstat does not follow a final link, so the walk sees the link itself and handles it
        // below.
        if (::lstat(real.c_str(), &status) != 0)
            return inside.string() + ": " + std::strerror(errno);
        return {};
    };
    if (auto missing = lookUp(reached); !missing.empty())
        return missing;
    if (auto owned = ownershipProblem(status, tree); !owned.empty())
        return "/: " + owned;

    int links = 0;
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.pop_front();
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // ".." goes up from the folder actually reached, so after a link it is taken relative
            // to the link's target, not to the text of the path. At "/", parent_path stays "/".
            reached = reached.parent_path();
            if (auto missing = lookUp(reached); !missing.empty())
                return missing;
            continue;
        }
        const fs::path next = reached / name;
        if (auto missing = lookUp(next); !missing.empty())
            return missing;
        if (S_ISLNK(status.st_mode)) {
            if (++links > kMaximumLinks)
                return next.string() + ": too many symbolic links";
            std::error_code error;
            const fs::path target = fs::read_symlink(tree.root / next.relative_path(), error);
            if (error)
                return next.string() + ": " + error.message();
            // An absolute target restarts from the tree's root; a relative one goes on from the
            // folder that holds the link.
            if (target.is_absolute())
                reached = "/";
            prependParts(pending, target);
            // The folder the walk goes on from, for a target that ends in it.
            if (auto missing = lookUp(reached); !missing.empty())
                return missing;
            continue;
        }
        if (auto owned = ownershipProblem(status, tree); !owned.empty())
            return next.string() + ": " + owned;
        // Only the last name may be something other than a folder.
        if (!pending.empty() && !S_ISDIR(status.st_mode))
            return next.string() + ": is not a folder";
        reached = next;
    }
    // status holds the last lookup, which is the file or folder that any chain of links finally
    // led to.
    if (auto unexpected = expectationProblem(status, expected); !unexpected.empty())
        return reached.string() + ": " + unexpected;
    return {};
}

}
