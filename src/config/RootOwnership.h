#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

// Whether a path is in an administrator's hands: the file and every folder
// on the way to it (symbolic links followed, their targets included) are
// owned by root and writable by neither their group nor anyone else.
// Whoever could write one of them could put a file of their own in its place.
namespace RootOwnership {

enum class Expected { File, Folder, Executable };

// The tree the path is looked up in and whom it trusts besides root. The
// application looks in "/" and trusts root alone; a test looks in a
// temporary folder as if it were "/" and trusts the user running it.
struct Tree {
    std::filesystem::path root = "/";
    uid_t trustedOwner = 0;
};

// The first problem found, as "<path>: <problem>" (the path as seen inside
// the tree), or empty when there is none. A path that is not absolute is a
// problem; an absolute link target is looked up inside the tree too.
std::string problem(const std::string& path, Expected expected, const Tree& tree = {});

}
