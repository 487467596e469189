/*
 * Checks RootOwnership::problem, which takes a path, the kind of entry expected there and an
 * InstalledTree's tree. It returns an empty string when the path is in root's hands, or else the
 * first problem found. Each table case starts from a fresh installed tree, changes modes, removes
 * entries or adds links, and compares the exact message. The cases show that every folder on the
 * way counts, the root folder included, and that links are followed with the path to their targets
 * checked too. A separate test shows that ownership by another uid is refused.
 */
#include "InstalledTree.h"
#include "RootOwnership.h"

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using RootOwnership::Expected;

namespace {
struct Case {
    const char* name;
    // Changes the fresh tree before the check; asInstalled leaves it as it is.
    std::function<void(const InstalledTree&)> arrange;
    std::string path;
    Expected expected;
    // Empty when the path is in root's hands.
    std::string problem;
};

TEST(RootOwnership, FindsEveryPlaceSomeoneElseCouldWrite)
{
    const auto asInstalled = [](const InstalledTree&) {};
    const std::string settings = "/etc/korvalis/settings.ini";
    const std::string tool = "/opt/korvalis/bin/korvalis-profiles";
    // A mode writable by both group and others, such as 0777, is reported as group-writable, so
    // the group check comes first; the sticky bit in 1777 does not excuse a writable folder.
    const std::vector<Case> cases = {
        {"settings as installed", asInstalled, settings, Expected::File, ""},
        {"profile folder as installed", asInstalled, "/etc/korvalis/profiles", Expected::Folder, ""},
        {"tool as installed", asInstalled, tool, Expected::Executable, ""},
        {"file writable by its group", [&](auto& t) { t.mode(settings, 0664); }, settings, Expected::File,
         settings + ": is writable by its group (mode 0664)"},
        {"file writable by others", [&](auto& t) { t.mode(settings, 0646); }, settings, Expected::File,
         settings + ": is writable by others (mode 0646)"},
        {"folder above writable by its group", [](auto& t) { t.mode("/etc/korvalis", 0775); }, settings,
         Expected::File, "/etc/korvalis: is writable by its group (mode 0775)"},
        {"folder two above writable by others", [](auto& t) { t.mode("/etc", 0757); }, settings, Expected::File,
         "/etc: is writable by others (mode 0757)"},
        {"the root folder writable", [](auto& t) { t.mode("/", 0777); }, settings, Expected::File,
         "/: is writable by its group (mode 0777)"},
        {"a sticky folder is still writable", [](auto& t) { t.mode("/etc", 01777); }, settings, Expected::File,
         "/etc: is writable by its group (mode 1777)"},
        {"missing file", [&](auto& t) { t.remove(settings); }, settings, Expected::File,
         settings + ": No such file or directory"},
        {"a folder where a file belongs", asInstalled, "/etc/korvalis/profiles", Expected::File,
         "/etc/korvalis/profiles: is not a regular file"},
        {"a file where a folder belongs", asInstalled, settings, Expected::Folder, settings + ": is not a folder"},
        {"a file on the way", asInstalled, settings + "/profiles", Expected::Folder, settings + ": is not a folder"},
        {"a tool nobody may run", [&](auto& t) { t.mode(tool, 0644); }, tool, Expected::Executable,
         tool + ": is not executable"},
        {"a tool only root may run", [&](auto& t) { t.mode(tool, 0700); }, tool, Expected::Executable, ""},
        {"not an absolute path", asInstalled, "etc/korvalis/settings.ini", Expected::File,
         "etc/korvalis/settings.ini: is not an absolute path"},
        {"back up and down again", asInstalled, "/etc/korvalis/profiles/../settings.ini", Expected::File, ""},
        {"back up past the root", asInstalled, "/../../etc/korvalis/settings.ini", Expected::File, ""},
        // Links: the link's own folder and everything on the way to its
        // target count; an absolute target lies in the same tree.
        {"a link to the tool", [&](auto& t) { t.link("/usr/bin/korvalis-profiles", tool); },
         "/usr/bin/korvalis-profiles", Expected::Executable, ""},
        {"a relative link", [](auto& t) { t.link("/usr/bin/korvalis-profiles", "../../opt/korvalis/bin/korvalis-profiles"); },
         "/usr/bin/korvalis-profiles", Expected::Executable, ""},
        {"a link whose target lies in a folder others write",
         [](auto& t) {
             // The target sits in a 0777 folder, so the path fails even though the link itself
             // lies under /usr/bin.
             t.folder("/home/candidate", 0777);
             t.file("/home/candidate/tool", 0755);
             t.link("/usr/bin/tool", "/home/candidate/tool");
         },
         "/usr/bin/tool", Expected::Executable, "/home/candidate: is writable by its group (mode 0777)"},
        {"a relative link out into /tmp",
         [&](auto& t) {
             // The relative target climbs from /etc/korvalis to /tmp, whose 1777 mode is the
             // problem reported.
             t.file("/tmp/settings.ini", 0644);
             t.remove(settings);
             t.link(settings, "../../tmp/settings.ini");
         },
         settings, Expected::File, "/tmp: is writable by its group (mode 1777)"},
        {"a folder reached through a link",
         [](auto& t) {
             // The folder kind is checked on the link's target, and the way to that target passes
             // through /tmp.
             t.folder("/tmp/korvalis", 0755);
             t.remove("/etc/korvalis/profiles");
             t.link("/etc/korvalis/profiles", "/tmp/korvalis");
         },
         "/etc/korvalis/profiles", Expected::Folder, "/tmp: is writable by its group (mode 1777)"},
        {"a link to a link in root's hands",
         [&](auto& t) {
             // A chain of two links is followed through to the tool and passes.
             t.link("/usr/bin/first", "/usr/bin/second");
             t.link("/usr/bin/second", tool);
         },
         "/usr/bin/first", Expected::Executable, ""},
        {"a link to nothing", [](auto& t) { t.link("/usr/bin/gone", "/opt/korvalis/bin/gone"); }, "/usr/bin/gone",
         Expected::Executable, "/opt/korvalis/bin/gone: No such file or directory"},
        {"a link to itself", [](auto& t) { t.link("/usr/bin/loop", "/usr/bin/loop"); }, "/usr/bin/loop",
         Expected::Executable, "/usr/bin/loop: too many symbolic links"},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so one case's changes cannot reach the next.
        InstalledTree installed;
        c.arrange(installed);
        // The case name is streamed so a failure says which row broke.
        EXPECT_EQ(RootOwnership::problem(c.path, c.expected, installed.tree()), c.problem) << c.name;
    }
}

TEST(RootOwnership, FilesOfAnotherUserAreRefused)
{
    InstalledTree installed;
    // Which branch runs depends on the effective uid: as root the test's own files would pass, so
    // ownership of one folder is taken away; otherwise the files already belong to another uid.
    if (::geteuid() == 0) {
        // Root's files are always trusted: the folder goes to nobody.
        ASSERT_EQ(::chown(installed.real("/etc/korvalis").c_str(), 65534, -1), 0);
        EXPECT_EQ(RootOwnership::problem("/etc/korvalis/settings.ini", Expected::File, installed.tree()),
                  "/etc/korvalis: is owned by uid 65534, not by root");
    } else {
        // A tree that trusts root alone: the test's own files are not root's.
        EXPECT_EQ(RootOwnership::problem("/etc/korvalis/settings.ini", Expected::File, {installed.real("/"), 0}),
                  "/: is owned by uid " + std::to_string(::getuid()) + ", not by root");
    }
}
}
