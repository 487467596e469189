#pragma once

#include <cstdint>
#include <optional>
#include <string>

// How the version configuration endpoint behaves; each mode reproduces one
// situation the application's update check has to cope with.
enum class VersionReplyMode { Current, Outdated, NoData, NotJson, Status500, Hang, File };

// Everything the service is told on its command line, with the application's
// own built-in settings as defaults so that it matches an unconfigured client.
struct ExamServiceOptions {
    std::uint16_t port = 0;
    VersionReplyMode versionReply = VersionReplyMode::Current;
    std::string versionReplyFile;
    std::string currentVersion = "1.0.0";
    std::optional<std::string> requiredVersion;
    std::string identity = "12345678901";
    std::string aesKey;
    std::string aesIV;
    std::optional<std::string> echoReply;
    // Milliseconds the login page takes to answer (0: at once), so that the
    // browser's loading screen can be seen.
    int loginDelayMs = 0;
    // When set, the login page goes on to the intro, the intro to the first
    // video page and that to the documents, whose PDF is then offered, each
    // after this many milliseconds: a candidate's road without anybody
    // clicking.
    std::optional<int> walkMs;
    // When set, the login page answers with a redirect to this path instead:
    // lands the browser on one page without a walk (the benchmarks' video page).
    std::optional<std::string> loginRedirect;
    // When set, the login page asks for this loopback address once it has
    // finished loading: how a benchmark learns when the page was done.
    std::optional<std::string> loadBeacon;

    // Consumes the recognised arguments; on failure returns nothing and fills
    // error with a message meant for the person who started the service.
    static std::optional<ExamServiceOptions> fromCommandLine(int& argc, char**& argv, std::string& error);
};
