// korvalis-profiles: the configuration profiles of this machine.
//   korvalis-profiles show          one "attribute: profileIdentifier: <id>" line per profile
//   korvalis-profiles install FILE  installs a profile (needs write access to the folder)
#include "ProfileFolder.h"

#include <iostream>
#include <string_view>

namespace {
int usage()
{
    std::cerr << "usage: korvalis-profiles show\n"
                 "       korvalis-profiles install FILE\n";
    return 2;
}

int show(const ProfileFolder& folder)
{
    const auto listing = folder.installedIdentifiers();
    if (listing.error) {
        std::cerr << "korvalis-profiles: " << *listing.error << '\n';
        return 1;
    }
    for (const auto& identifier : listing.identifiers)
        std::cout << "attribute: profileIdentifier: " << identifier << '\n';
    return 0;
}

int install(const ProfileFolder& folder, const std::string& file)
{
    const auto result = folder.install(file);
    if (result.installedFile.empty()) {
        std::cerr << "korvalis-profiles: cannot install: " << result.error << '\n';
        return 1;
    }
    std::cout << "Installed profile " << result.identifier << " as " << result.installedFile.string() << '\n';
    return 0;
}
}

int main(int argc, char** argv)
{
    const auto folder = ProfileFolder::fromEnvironment();
    if (argc == 2 && std::string_view(argv[1]) == "show")
        return show(folder);
    if (argc == 3 && std::string_view(argv[1]) == "install")
        return install(folder, argv[2]);
    return usage();
}
