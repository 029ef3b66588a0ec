#pragma once
// Test doubles for the panel tests: a command sink, the main window's controls,
// the function menu and a serial port that keeps what was written.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/startup.h"
#include "protocol/funcmenuops.h"
#include "testdoubles.h"

namespace scc::test {

class FakeFuncMenu final : public FuncMenuOps {
public:
    std::vector<std::string> calls;
    void FuncListDsp() override { calls.push_back("FuncListDsp"); }
    void DataFuncDsp() override { calls.push_back("DataFuncDsp"); }
    void AnsItemDsp(const std::string &key) override { calls.push_back("AnsItemDsp " + key); }
};

}  // namespace scc::test
