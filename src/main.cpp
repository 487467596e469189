/*
 * Parses the command line and answers help, version and invalid requests without starting
 * anything. For a run it cleans the environment, loads the settings and hands them to the
 * application.
 */
#include "BuildKind.h"
#include "BundleInfo.h"
#include "CommandLine.h"
#include "OlvendaApp.h"
#include "ProcessEnvironment.h"
#include "SettingsLoader.h"

#include <iostream>

int main(int argc, char** argv)
{
    // argv + 1 skips the program's own name.
    const auto commandLine = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << CommandLine::usage();
        return 0;
    case CommandLine::Action::Version:
        std::cout << "korvalis " << BundleInfo::current().shortVersionString().value_or("") << "\n"
                  << buildKindName(kBuildKind) << "\n";
        return 0;
    case CommandLine::Action::Invalid:
        std::cerr << "korvalis: " << commandLine.problem << "\n" << CommandLine::usage();
        // Status 2 marks a usage or settings error; the informational actions return 0.
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // Before anything reads the environment: the toolkit, the engine and
    // the processes they start.
    ProcessEnvironment::dropUnsafeVariables(argv);

    auto loaded = SettingsLoader::load(commandLine.settingsPath);
    if (!loaded.settings) {
        std::cerr << "korvalis: " << loaded.error << "\n";
        return 2;
    }
    // The settings are moved into the application, and its run result becomes the exit status.
    OlvendaApp application(std::move(*loaded.settings));
    return application.run();
}
