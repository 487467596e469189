/*
 * Parses the exam service's command line with GOption into an ExamServiceOptions, returning
 * nothing with error set at the first problem. Raw values land in g_autofree strings and marker
 * integers. They are then checked one by one and copied into the options. Fields that were not
 * given keep the struct's own defaults, except the token key and IV, which fall back to Settings
 * defaults. Leftover arguments, an out-of-range port, both version-reply options at once, negative
 * delays, and an off-service redirect or unsafe beacon are each rejected.
 */
#include "ExamServiceOptions.h"

#include "Settings.h"

#include <array>
#include <glib.h>
#include <utility>

namespace {
// Matching is exact and case-sensitive. An unknown name gives nothing, which the caller turns into
// an error quoting the value.
std::optional<VersionReplyMode> versionReplyModeNamed(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, VersionReplyMode>, 6> kModes {{
        {"current", VersionReplyMode::Current},
        {"outdated", VersionReplyMode::Outdated},
        {"no-data", VersionReplyMode::NoData},
        {"not-json", VersionReplyMode::NotJson},
        {"status-500", VersionReplyMode::Status500},
        {"hang", VersionReplyMode::Hang},
    }};
    for (const auto& [modeName, mode] : kModes) {
        if (modeName == name)
            return mode;
    }
    return std::nullopt;
}
}

std::optional<ExamServiceOptions> ExamServiceOptions::fromCommandLine(int& argc, char**& argv, std::string& error)
{
    const Settings defaults = Settings::defaults();

    // -1 tells "not given" apart from an explicit --port 0 (any free port).
    gint port = -1;
    g_autofree char* versionReply = nullptr;
    g_autofree char* versionReplyFile = nullptr;
    g_autofree char* currentVersion = nullptr;
    g_autofree char* requiredVersion = nullptr;
    g_autofree char* identity = nullptr;
    g_autofree char* aesKey = nullptr;
    g_autofree char* aesIV = nullptr;
    g_autofree char* echoReply = nullptr;
    // 0 means no hold-back, because the login reply is delayed only when this is above zero.
    int loginDelayMs = 0;
    // -1 marks --walk as not given, since 0 is a valid delay meaning go on at once.
    int walkMs = -1;
    g_autofree char* loginRedirect = nullptr;
    g_autofree char* loadBeacon = nullptr;

    // The all-null entry ends the table, as GOption requires. G_OPTION_ARG_FILENAME keeps the path
    // in the file system encoding instead of converting it to UTF-8.
    const GOptionEntry entries[] = {
        {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port on 127.0.0.1 (0 picks a free one)", "N"},
        {"version-reply", 0, 0, G_OPTION_ARG_STRING, &versionReply,
         "Version endpoint behaviour: current, outdated, no-data, not-json, status-500 or hang", "MODE"},
        {"version-reply-file", 0, 0, G_OPTION_ARG_FILENAME, &versionReplyFile,
         "Serve this file as the version endpoint's body", "PATH"},
        {"current-version", 0, 0, G_OPTION_ARG_STRING, &currentVersion, "The application's version (1.0.0)", "V"},
        {"required-version", 0, 0, G_OPTION_ARG_STRING, &requiredVersion,
         "Version the version endpoint announces, whatever the mode", "V"},
        {"identity", 0, 0, G_OPTION_ARG_STRING, &identity, "Identity number carried by the login token", "NUMBER"},
        {"aes-key", 0, 0, G_OPTION_ARG_STRING, &aesKey, "Token key (32 bytes)", "K"},
        {"aes-iv", 0, 0, G_OPTION_ARG_STRING, &aesIV, "Token IV (16 bytes)", "IV"},
        {"echo-reply", 0, 0, G_OPTION_ARG_STRING, &echoReply,
         "Body of the public-address echo (default: the client's address)", "TEXT"},
        {"login-delay", 0, 0, G_OPTION_ARG_INT, &loginDelayMs, "Milliseconds before the login page answers", "MS"},
        {"walk", 0, 0, G_OPTION_ARG_INT, &walkMs,
         "Login, intro and video pages go on by themselves, the documents page offers its PDF and then ends the walk, each after MS milliseconds", "MS"},
        {"login-redirect", 0, 0, G_OPTION_ARG_STRING, &loginRedirect,
         "The login page redirects to this path of the service (e.g. /exam/playvideo/1)", "PATH"},
        {"load-beacon", 0, 0, G_OPTION_ARG_STRING, &loadBeacon,
         "The login page requests this http://127.0.0.1 address once it has loaded", "URL"},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };

    g_autoptr(GOptionContext) context = g_option_context_new(nullptr);
    g_option_context_set_summary(context, "Loopback exam service for the Korvalis demo and tests.");
    g_option_context_add_main_entries(context, entries, nullptr);
    g_autoptr(GError) parseError = nullptr;
    // Parsing removes the recognised options from argc and argv, so anything left after argv[0] is
    // an argument the service does not take.
    if (!g_option_context_parse(context, &argc, &argv, &parseError)) {
        error = parseError->message;
        return std::nullopt;
    }
    if (argc > 1) {
        error = std::string("unexpected argument: ") + argv[1];
        return std::nullopt;
    }

    ExamServiceOptions options;
    // Checked before the cast to uint16_t, which would otherwise wrap: 70000 would become 4464.
    if (port > 65535 || port < -1) {
        error = "--port must be between 0 and 65535";
        return std::nullopt;
    }
    options.port = port == -1 ? Settings::kDefaultExamServicePort : static_cast<std::uint16_t>(port);

    // Both options set versionReply, so without this check the file mode would silently override
    // the named mode.
    if (versionReply && versionReplyFile) {
        error = "--version-reply and --version-reply-file exclude each other";
        return std::nullopt;
    }
    if (versionReply) {
        const auto mode = versionReplyModeNamed(versionReply);
        if (!mode) {
            error = std::string("unknown --version-reply mode: ") + versionReply;
            return std::nullopt;
        }
        options.versionReply = *mode;
    }
    if (versionReplyFile) {
        // Read again on every request so a test may rewrite it while the
        // service runs; checking once here catches a mistyped path early.
        if (!g_file_test(versionReplyFile, G_FILE_TEST_IS_REGULAR)) {
            error = std::string("--version-reply-file is not a readable file: ") + versionReplyFile;
            return std::nullopt;
        }
        options.versionReply = VersionReplyMode::File;
        options.versionReplyFile = versionReplyFile;
    }

    if (currentVersion)
        options.currentVersion = currentVersion;
    if (requiredVersion)
        options.requiredVersion = requiredVersion;
    if (identity)
        options.identity = identity;
    // Unlike the other strings, key and IV are always filled, because every login page and /token
    // request makes a token from them.
    options.aesKey = aesKey ? aesKey : defaults.aesKey;
    options.aesIV = aesIV ? aesIV : defaults.aesIV;
    if (echoReply)
        options.echoReply = echoReply;
    // -1 passes for --walk only as its not-given marker, so an explicit --walk -1 acts like
    // leaving the option out.
    if (loginDelayMs < 0 || walkMs < -1) {
        error = "--login-delay and --walk take milliseconds, 0 or more";
        return std::nullopt;
    }
    options.loginDelayMs = loginDelayMs;
    if (walkMs >= 0)
        options.walkMs = walkMs;
    if (loginRedirect) {
        // A path of this service only: the redirect never leaves loopback.
        if (loginRedirect[0] != '/' || loginRedirect[1] == '/') {
            error = std::string("--login-redirect must be a path of this service: ") + loginRedirect;
            return std::nullopt;
        }
        options.loginRedirect = loginRedirect;
    }
    if (loadBeacon) {
        // Written into the page's script as it is: a loopback address of
        // plain characters only.
        const std::string_view beacon = loadBeacon;
        constexpr std::string_view kLoopback = "http://127.0.0.1:";
        // The prefix pins the scheme and host. The character list excludes quotes, backslashes,
        // parentheses and spaces, so the value cannot close the script string it is written into.
        if (!beacon.starts_with(kLoopback)
            || beacon.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/:._-?=&")
                != std::string_view::npos) {
            error = std::string("--load-beacon must be a plain http://127.0.0.1 address: ") + loadBeacon;
            return std::nullopt;
        }
        options.loadBeacon = loadBeacon;
    }
    return options;
}
