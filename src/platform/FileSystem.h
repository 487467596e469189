#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File operations that report failures as a readable description instead of
// throwing: every caller turns the description into a diagnostic line.
namespace FileSystem {

struct Result {
    bool ok = true;
    std::string error;
    // The whole story for a log: error domain, code, message and path.
    std::string fullDescription;
    static Result failure(std::string description) { return {false, std::move(description), {}}; }
};

struct Listing {
    std::vector<std::filesystem::path> entries; // full paths, in listing order
    std::string error;                          // empty on success
    bool ok() const { return error.empty(); }
};

bool exists(const std::filesystem::path& path);
// Entries of a folder. Hidden entries (names that begin with a full stop) are
// left out unless asked for.
Listing list(const std::filesystem::path& folder, bool includeHidden);
// A file, or a folder with everything in it.
Result remove(const std::filesystem::path& path);
// Clears the file system's immutable flag where the file system has one.
Result clearImmutable(const std::filesystem::path& path);
Result createDirectories(const std::filesystem::path& folder);
std::optional<std::string> readWholeFile(const std::filesystem::path& path, std::string* error);
// Creates or overwrites the file in place (not atomically).
Result writeWholeFile(const std::filesystem::path& path, std::string_view bytes);
// Whether a file can be written there, found by opening it for writing: a
// missing file is created empty, an existing one keeps what it holds.
Result openForWriting(const std::filesystem::path& path);

}
