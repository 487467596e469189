/*
 * Turns the argument list, without the program name (index 0 is checked like any option), into one
 * action and an optional settings path, and holds the help text.
 */
#include "CommandLine.h"

CommandLine CommandLine::parse(const std::vector<std::string>& arguments)
{
    CommandLine commandLine;
    // Scanned left to right, and --help or --version returns at once, so "--bogus --help" is
    // Invalid but "--help --bogus" is Help.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            commandLine.action = Action::Help;
            return commandLine;
        }
        if (argument == "--version") {
            commandLine.action = Action::Version;
            return commandLine;
        }
        if (argument == "--settings") {
            if (i + 1 == arguments.size())
                return {Action::Invalid, std::nullopt, "--settings needs a file path"};
            // The next argument is taken whatever it looks like, even "--help"; a repeated
            // --settings keeps the last path.
            commandLine.settingsPath = arguments[++i];
        } else if (argument.rfind("--settings=", 0) == 0) {
            // "--settings=" with nothing after it gives an empty path, not an error.
            commandLine.settingsPath = argument.substr(std::string("--settings=").size());
        } else {
            return {Action::Invalid, std::nullopt, "unknown option: " + argument};
        }
    }
    return commandLine;
}

std::string CommandLine::usage()
{
    return "Usage: korvalis [--settings PATH]\n"
           "\n"
           "Korvalis, the exam browser.\n"
           "\n"
           "Options:\n"
           "  --settings PATH  read the settings from PATH (an INI file with a [Korvalis] group)\n"
           "  --version        print the version and the kind of build, and exit\n"
           "  --help           print this help and exit\n"
           "\n"
           "Without --settings the settings come from $KORVALIS_SETTINGS, then\n"
           "$XDG_CONFIG_HOME/korvalis/settings.ini, then /etc/korvalis/settings.ini,\n"
           "else the built-in values for the local demo exam service. The packaged\n"
           "build (see --version) reads /etc/korvalis/settings.ini alone and refuses\n"
           "the others.\n";
}
