#pragma once
// The reply dispatcher: every good reply packet is turned into its data texts
// D1..D10 and routed by its command byte to the decoders.
//   22, 2A  RecModeMain, then RecModeFunc
//   32, 3A  RecAnalogMain, then RecAnalogFunc
//   40      RecAuto
//   others  ignored
#include <array>
#include <string>

#include "core/interfaces.h"
#include "core/store.h"
#include "protocol/autosetup.h"
#include "protocol/funcmenuops.h"
#include "protocol/mainpanelops.h"

namespace scc {

constexpr int kDataTexts = 10;
using DataTexts = std::array<std::string, kDataTexts + 1>;  // [1..10], [0] unused

// The data bytes of a packet of total length L (02 n data... sumLow sumHigh) as
// two-digit upper-case hex texts; positions 3..L-2, at most ten, the rest empty.
DataTexts dataTexts(const Bytes &packet, int length);

class Dispatcher {
public:
    Dispatcher(Store &st, MainPanelOps &panel, AutoMessage &autoMessage)
        : st_(st), panel_(panel), auto_(autoMessage) {}
    // The function menu; null until it exists (its decoders then see no window).
    void setFuncMenu(FuncMenuOps *menu) { menu_ = menu; }

    void RecCmd(const Bytes &packet, int length);

private:
    Store &st_;
    MainPanelOps &panel_;
    AutoMessage &auto_;
    FuncMenuOps *menu_ = nullptr;
};

} // namespace scc
