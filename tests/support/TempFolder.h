#pragma once

#include <filesystem>
#include <string>

// A fresh folder under /tmp, removed with everything in it at the end of the
// test (immutable flags that a test set are cleared first).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes a file, creating its folder; returns the path.
std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes);
std::string readFile(const std::filesystem::path& path);
// Sets or clears the file system's immutable flag; false where the file
// system has none (tests that need it skip).
bool setImmutable(const std::filesystem::path& path, bool immutable);
