#include "bulk/bulk.h"

#include <algorithm>
#include <iterator>

#include "core/gatescope.h"
#include "core/numform.h"
#include "funcmenu/funcmenu.h"
#include "panel/panel.h"
#include "panel/panelrules.h"
#include "protocol/panelbuilders.h"
#include "protocol/registermap.h"

namespace scc {

std::string itemReadRequest(const std::string &kind, const std::string &code)
{
    const std::string rest = code.size() > 2 ? code.substr(2) : std::string();
    std::string tail;
    if (kind == "M")
        tail = rest.substr(0, 2);
    else if (kind == "A" || kind == "S")
        tail = rest;
    else
        return {};
    const long long first = hexValue(code.substr(0, 2)) + kReadOffset;
    if (first < 0x10 || first > 0xFF)
        return {};
    return hex2(first) + tail;
}

std::vector<std::string> readAllRequests(const Store &st)
{
    const int d = st.slot();
    std::vector<std::string> out;
    auto add = [&out](std::initializer_list<ModeField> fields) {
        for (const ModeField &f : fields)
            out.push_back(readRequest(f.command, f.reg));
    };

    if (st.FormCtlFilter[d] >= 1)
        add({field::kFilter});
    switch (st.FormCtlGain[d]) {
    case 0: add({kGainCode[0].send}); break;
    case 1: add({field::kGainRange1, field::kMidStep, field::kHighStep}); break;
    case 2: add({field::kGainRange, field::kMidStep, field::kHighStep}); break;
    case 3: add({field::kGainRange, field::kSteps3[0]}); break;
    default: break;
    }
    // Register 04 holds both white balance and iris mode.
    add({field::kDtl, field::kWhite, field::kSht, field::kBar});
    if (st.FormCtlMonitor[d] > 0)
        add({field::kMonsel});
    // The levels in register order.
    std::vector<Byte> levels;
    levels.reserve(std::size(kLevelRegisters));
    for (const LevelRegister &r : kLevelRegisters)
        levels.push_back(r.reg);
    std::sort(levels.begin(), levels.end());
    for (Byte reg : levels)
        out.push_back(readRequest(kAnalogCommand, reg));

    const int functions = countOf(st.FuncList[d][0][0], kFunctions);
    for (int f = 1; f <= functions; ++f) {
        const int items = countOf(st.ItemList[d][f][0][0], kItems);
        for (int i = 1; i <= items; ++i) {
            std::string request = itemReadRequest(st.ItemList[d][f][i][0], st.ItemList[d][f][i][2]);
            if (!request.empty())
                out.push_back(std::move(request));
        }
    }
    return out;
}

void ReadAll(const Store &st, CommandSink &out)
{
    for (const std::string &request : readAllRequests(st))
        out.SendCmd(request);
}

void MainSend(const Store &st, CommandSink &out)
{
    const int c = st.CamNo;
    const int d = st.slot();
    auto live = [&st, c](int key) -> const std::string & { return st.MainData[key][c][0]; };
    // Only what the panel can show is sent: a stored mode value that names no
    // option of its group, a level beyond the bars' range and a filter position
    // the filter box has no name for would reach the camera as some other
    // setting (bits spilled into the neighbouring field, a wrapped byte).
    auto mode = [&](OptGroup group) {
        const SwitchRegister &sw = switchRegister(group);
        const int shown = shownOption(group, live(sw.key));
        if (shown < 0)
            return;
        // The panel shows a monitor select below 1 (none stored) as ENCR.
        const std::string value =
            group == OptGroup::Monsel && shown == kMonselEncr ? monselEncrText() : live(sw.key);
        // The monitor select goes with mask 00: the whole register.
        ModeField f = sw.field;
        if (group == OptGroup::Monsel)
            f.mask = 0x00;
        SendMode(out, f, numValue(value));
    };

    mode(OptGroup::Bar);
    mode(OptGroup::Dtl);
    mode(OptGroup::Sht);
    mode(OptGroup::White);
    mode(OptGroup::Iris);
    if (st.FormCtlMonitor[d] > 0)
        mode(OptGroup::Monsel);
    // Every level register, so the iris level goes to both of its registers.
    for (const LevelRegister &r : kLevelRegisters) {
        const long long v = intValue(live(r.key));
        if (v >= kLevelMin && v <= kLevelMax)
            SendAnalog(out, r.reg, static_cast<double>(v));
    }
    if (st.FormCtlFilter[d] > 0 &&
        filterText(st.FormCtlFilter[d], live(kFilter)).value_or("NG") != "NG")
        SendMode(out, field::kFilter, numValue(live(kFilter)));
}

void SendAll(Store &st, CommandSink &out, FuncMenu &menu)
{
    MainSend(st, out);

    const int functions = countOf(st.FuncList[st.slot()][0][0], kFunctions);
    if (functions < 1)
        return;
    // The menu's list must be the selected camera's for the positions to mean
    // its functions; rebuild it when it is not (the selection is reset below
    // anyway).
    if (menu.functionCount() != functions)
        menu.FuncListDsp();
    const GateScope open(st.EventEnable, kGateOpen);
    for (int f = 1; f <= functions; ++f) {
        menu.selectFunction(f - 1);  // shows the page with the gate closed
        menu.DataFuncDsp();          // every item hands its live value on
    }
    menu.selectFunction(0);
}

void PageSend(Store &st, FuncMenu &menu)
{
    const GateScope open(st.EventEnable, kGateOpen);
    menu.DataFuncDsp();
}

}  // namespace scc
