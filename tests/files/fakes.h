#pragma once
// Test doubles for the loader and dialog tests.
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"
#include "protocol/funcmenuops.h"
#include "testdoubles.h"

namespace scc::test {

// Records the calls and the gate each one found.
struct RecordingMenu : FuncMenuOps {
    explicit RecordingMenu(const Store &st) : st(st) {}
    const Store &st;
    std::vector<std::pair<std::string, int>> calls;
    void FuncListDsp() override { calls.emplace_back("FuncListDsp", st.EventEnable); }
    void DataFuncDsp() override { calls.emplace_back("DataFuncDsp", st.EventEnable); }
    void AnsItemDsp(const std::string &key) override
    {
        calls.emplace_back("AnsItemDsp " + key, st.EventEnable);
    }
};

}  // namespace scc::test

#include <filesystem>
#include <fstream>
#include <random>

namespace scc::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("scc_files_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    void write(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    void remove(const std::string &name) const { std::filesystem::remove(path_ / name); }

private:
    std::filesystem::path path_;
};

inline std::string fixtureDir(const std::string &name)
{
    return std::string(SCC_TEST_DATA_DIR) + "/data/" + name;
}

}  // namespace scc::test
