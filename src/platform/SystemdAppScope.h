#pragma once

#include <optional>
#include <string>
#include <string_view>

// Desktops that follow systemd's naming start each application in a unit
// named after its application id: app[-<launcher>]-<id>-<random>.scope or
// app[-<launcher>]-<id>[@<random>].service, with '-' in the id written as
// \x2d. The process's cgroup path names that unit.
namespace SystemdAppScope {

// The id from the text of /proc/<pid>/cgroup.
std::optional<std::string> applicationIdFromCgroup(std::string_view cgroupFile);
std::optional<std::string> applicationIdOfProcess(int pid);

}
