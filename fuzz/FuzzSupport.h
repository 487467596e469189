#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <glib.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// What the fuzz targets share: the input cut into fields, a scratch folder,
// and the diagnostic lines of one input.
namespace FuzzSupport {

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first count - 1 line breaks; the last field holds the
// rest, line breaks and all. Missing fields are empty. Seeds stay readable.
inline std::vector<std::string> fields(const std::uint8_t* data, std::size_t size, std::size_t count)
{
    std::vector<std::string> result;
    std::string_view rest = text(data, size);
    while (result.size() + 1 < count) {
        const auto end = rest.find('\n');
        result.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    result.emplace_back(rest);
    return result;
}

// Diagnostic lines go to stdout; here stdout is a memory file that each input
// starts empty, so a target can look at what was written (and a run does not
// spend its time on a terminal).
class DiagnosticSink {
public:
    DiagnosticSink()
    {
        std::fflush(stdout);
        fd_ = ::memfd_create("korvalis-fuzz-stdout", 0);
        if (fd_ < 0 || ::dup2(fd_, STDOUT_FILENO) < 0)
            std::abort();
    }
    void clear()
    {
        std::fflush(stdout);
        if (::ftruncate(STDOUT_FILENO, 0) != 0 || ::lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
            std::abort();
    }
    std::vector<std::string> lines() const
    {
        std::fflush(stdout);
        const off_t size = ::lseek(STDOUT_FILENO, 0, SEEK_END);
        std::string all(static_cast<std::size_t>(size), '\0');
        if (size > 0 && ::pread(STDOUT_FILENO, all.data(), all.size(), 0) != size)
            std::abort();
        std::vector<std::string> result;
        std::string_view rest = all;
        while (!rest.empty()) {
            const auto end = rest.find('\n');
            result.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return result;
    }

private:
    int fd_ = -1;
};

// A folder of its own for the whole run, removed when the run ends normally;
// in memory where the machine offers it, since every file write is synced.
inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path memory = "/dev/shm";
        const auto parent = std::filesystem::is_directory(memory) && ::access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
        std::string name = (parent / "korvalis-fuzz.XXXXXX").string();
        if (!::mkdtemp(name.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(scratchFolder()); });
        return std::filesystem::path(name);
    }();
    return folder;
}

// Runs what the code under test queued on the main context, so that queued
// work neither piles up nor outlives its input.
inline void drainMainContext()
{
    while (g_main_context_iteration(nullptr, FALSE)) { }
}

// Stops the run with the message; libFuzzer keeps the input that caused it.
[[noreturn]] inline void fail(const std::string& message)
{
    std::fprintf(stderr, "invariant broken: %s\n", message.c_str());
    std::abort();
}

}
