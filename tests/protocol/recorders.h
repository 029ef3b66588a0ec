#pragma once
// Test doubles for the protocol tests: a command sink that keeps every command
// text and a panel that records what the decoders asked of it.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"
#include "protocol/mainpanelops.h"
#include "testdoubles.h"

namespace scc::test {

// Records calls as short texts ("select Bar 1", "level Mblk 12", "box Mblk 12",
// "PGainDsp"); gate[i] is EventEnable at the time of call i.
class RecordingPanel final : public MainPanelOps {
public:
    explicit RecordingPanel(const Store &st) : st_(st) {}
    std::vector<std::string> calls;
    std::vector<int> gate;
    int levels[7] = {};

    void selectOption(OptGroup g, int index) override
    {
        record("select " + name(g) + " " + std::to_string(index));
    }
    void setLevel(LevelBar b, int value) override
    {
        levels[static_cast<int>(b)] = value;
        record("level " + name(b) + " " + std::to_string(value));
    }
    void setLevelBox(LevelBar b, const std::string &text) override
    {
        record("box " + name(b) + " " + text);
    }
    int level(LevelBar b) const override { return levels[static_cast<int>(b)]; }
    void PGainDsp() override { record("PGainDsp"); }
    void FilterDsp() override { record("FilterDsp"); }
    void TallyDsp() override { record("TallyDsp"); }

    static std::string name(OptGroup g)
    {
        static const char *n[] = {"Bar", "Dtl", "Sht", "Gain", "White", "Iris", "Monsel"};
        return n[static_cast<int>(g)];
    }
    static std::string name(LevelBar b)
    {
        static const char *n[] = {"Mblk", "Iris", "Dtl", "RGain", "BGain", "RBlk", "BBlk"};
        return n[static_cast<int>(b)];
    }

private:
    void record(const std::string &call)
    {
        calls.push_back(call);
        gate.push_back(st_.EventEnable);
    }
    const Store &st_;
};

}  // namespace scc::test
