#pragma once

#include "RootOwnership.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A machine's files as the package leaves them, in a temporary folder that
// stands for "/" and is owned by whoever runs the test. Paths are given as
// seen inside the tree.
class InstalledTree {
public:
    InstalledTree()
    {
        mode("/", 0755);
        folder("/etc", 0755);
        folder("/etc/korvalis", 0755);
        file("/etc/korvalis/settings.ini", 0644, "[Korvalis]\n");
        folder("/etc/korvalis/profiles", 0755);
        folder("/opt/korvalis/bin", 0755);
        file("/opt/korvalis/bin/korvalis-profiles", 0755);
        folder("/usr/bin", 0755);
        folder("/tmp", 01777);
    }

    std::filesystem::path real(const std::string& inside) const
    {
        return temp_.path() / std::filesystem::path(inside).relative_path();
    }
    void mode(const std::string& inside, mode_t mode) const
    {
        ASSERT_EQ(::chmod(real(inside).c_str(), mode), 0) << inside;
    }
    // Folders created on the way are root's as installed (0755).
    void folder(const std::string& inside, mode_t mode) const
    {
        std::filesystem::path path = "/";
        for (const auto& part : std::filesystem::path(inside).relative_path()) {
            path /= part;
            if (std::filesystem::create_directory(real(path.string())))
                this->mode(path.string(), 0755);
        }
        this->mode(inside, mode);
    }
    void file(const std::string& inside, mode_t mode, const std::string& content = "x") const
    {
        writeFile(real(inside), content);
        this->mode(inside, mode);
    }
    void link(const std::string& inside, const std::string& target) const
    {
        std::filesystem::create_symlink(target, real(inside));
    }
    void remove(const std::string& inside) const { std::filesystem::remove_all(real(inside)); }

    // The tree as the application would see "/", trusting the test's user.
    RootOwnership::Tree tree() const { return {temp_.path(), ::getuid()}; }

private:
    TempFolder temp_;
};
