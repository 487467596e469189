#include "Subprocess.h"

#include "GObjectPtr.h"

#include <gio/gio.h>

namespace Subprocess {
namespace {
struct StrvDeleter {
    void operator()(char** strv) const { g_strfreev(strv); }
};
using StrvPtr = std::unique_ptr<char*, StrvDeleter>;

StrvPtr makeArgv(const std::string& executable, const std::vector<std::string>& arguments)
{
    auto* argv = g_new0(char*, arguments.size() + 2);
    argv[0] = g_strdup(executable.c_str());
    for (std::size_t i = 0; i < arguments.size(); ++i)
        argv[i + 1] = g_strdup(arguments[i].c_str());
    return StrvPtr(argv);
}
}

Output runAndRead(const std::string& executable, const std::vector<std::string>& arguments)
{
    Output output;
    auto argv = makeArgv(executable, arguments);
    GErrorOut error;
    auto process = adoptGObject(
        g_subprocess_newv(argv.get(), G_SUBPROCESS_FLAGS_STDOUT_PIPE, error.out()));
    if (!process) {
        output.launchError = error.message();
        return output;
    }
    output.launched = true;

    GBytes* rawBytes = nullptr;
    GErrorOut readError;
    g_subprocess_communicate(process.get(), nullptr, nullptr, &rawBytes, nullptr, readError.out());
    GBytesPtr bytes(rawBytes);
    if (bytes) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
        output.standardOutput.assign(data ? data : "", size);
    }
    // communicate() has waited for the child; without a read error its
    // status is known.
    if (!readError && g_subprocess_get_if_exited(process.get()))
        output.exitStatus = g_subprocess_get_exit_status(process.get());
    return output;
}

std::optional<std::string> launchDetached(const std::string& executable, const std::vector<std::string>& arguments)
{
    auto argv = makeArgv(executable, arguments);
    GErrorOut error;
    auto process = adoptGObject(g_subprocess_newv(argv.get(), G_SUBPROCESS_FLAGS_NONE, error.out()));
    if (!process)
        return std::string(error.message());
    // GIO reaps the child when it exits; dropping our reference does not
    // stop it.
    return std::nullopt;
}

}
