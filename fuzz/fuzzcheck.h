#pragma once
// Shared by the fuzz targets: a check that stops the run with a reason (libFuzzer
// keeps the input that broke it), and a private scratch folder for file inputs.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace scc::fuzz {

[[noreturn]] inline void fail(const char *what, const std::string &detail, const char *file,
                              int line)
{
    std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  %s\n", file, line, what, detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(cond, detail)                                                                   \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::scc::fuzz::fail(#cond, (detail), __FILE__, __LINE__);                                \
    } while (0)

// A folder of this process alone, in memory where the system offers it (each
// input is written to a file there), removed at exit.
inline const std::string &scratchFolder()
{
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path dir = base / ("scc-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        static const std::string removeAtExit = dir.string();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(removeAtExit, ec);
        });
        return dir.string();
    }();
    return folder;
}

inline void writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

inline void writeFile(const std::string &path, const std::string &text)
{
    writeFile(path, reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
}

}  // namespace scc::fuzz
