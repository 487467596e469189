/*
 * Runs in one of two roles, and both find Korvalis beside this executable. With no arguments it is
 * the outer session: it builds the trimmed environment, prints each unsafe name it removed, and
 * hands cage, its own path and that environment to CageSession::run. With "--in-cage FD" it is the
 * copy that cage runs, and it gives the report descriptor to KorvalisInCage::run.
 */
#include "CageSession.h"
#include "KorvalisInCage.h"
#include "SessionEnvironment.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

extern char** environ;

namespace {
constexpr const char* kUsage = "Usage: korvalis-session\n"
                               "\n"
                               "The program of the \"Korvalis Sınav Oturumu\" session of the login screen: runs\n"
                               "Korvalis as the only program of a cage kiosk compositor on the last output,\n"
                               "and ends with Korvalis, with its status.\n";

std::optional<int> descriptor(std::string_view text)
{
    int fd = -1;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), fd);
    // Descriptors 0 to 2 are refused because they are the standard streams, and trailing text such
    // as "4x" also fails.
    if (problem != std::errc() || end != text.data() + text.size() || fd < 3)
        return std::nullopt;
    return fd;
}
}

int main(int argc, char** argv)
{
    std::error_code error;
    // Korvalis is the one installed beside this program, never one found on
    // a PATH that the candidate could set.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::cerr << "korvalis-session: cannot find its own executable: " << error.message() << std::endl;
        return 1;
    }
    // For an executable at /opt/k/korvalis-session this gives /opt/k/korvalis.
    const auto korvalis = self.parent_path() / "korvalis";

    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // Only exactly two arguments starting with "--in-cage" pick this role; "--in-cage" alone ends
    // with the "takes no arguments" error.
    if (arguments.size() == 2 && arguments[0] == "--in-cage") {
        const auto reportFd = descriptor(arguments[1]);
        if (!reportFd) {
            std::cerr << "korvalis-session: --in-cage needs a descriptor number" << std::endl;
            return 2;
        }
        return KorvalisInCage::run(*reportFd, korvalis);
    }
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    if (!arguments.empty()) {
        std::cerr << "korvalis-session: takes no arguments\n" << kUsage;
        return 2;
    }

    auto environment = SessionEnvironment::build(environ);
    // Each removed name is printed on standard output, in the order it was found.
    for (const auto& name : environment.removedUnsafe)
        std::cout << "korvalis-session: " << name << " removed from the environment" << std::endl;
    return CageSession::run({"/usr/bin/cage", self, std::move(environment.entries)});
}
