#pragma once
// Files as the tests look at them: a file's bytes exactly as they are on disk,
// and the names in a folder (to see that nothing else was left beside a file).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace scc::test {

inline std::string readBytes(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path &p, const std::string &bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::set<std::string> names(const std::filesystem::path &folder)
{
    std::set<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        out.insert(entry.path().filename().string());
    return out;
}

}  // namespace scc::test
