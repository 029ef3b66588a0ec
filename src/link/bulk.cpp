#include "link/bulk.h"

#include "core/numform.h"
#include "funcmenu/funcmenu.h"
#include "protocol/panelbuilders.h"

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
    // The read command of a register is its set command plus 3.
    const long long first = hexValue(code.substr(0, 2)) + 3;
    if (first < 0x10 || first > 0xFF)
        return {};
    return hex2(first) + tail;
}

std::vector<std::string> readAllRequests(const Store &st)
{
    const int d = st.slot();
    std::vector<std::string> out;
    auto add = [&out](std::initializer_list<const char *> texts) {
        for (const char *t : texts)
            out.emplace_back(t);
    };

    if (st.FormCtlFilter[d] >= 1)
        add({"2300"});
    switch (st.FormCtlGain[d]) {
    case 0: add({"2301"}); break;
    case 1: add({"2301", "2B06", "2B07"}); break;
    case 2: add({"2B12", "2B06", "2B07"}); break;
    case 3: add({"2B12", "2B13"}); break;
    default: break;
    }
    add({"2302", "2304", "2305", "2308"});
    if (st.FormCtlMonitor[d] > 0)
        add({"230F"});
    add({"3318", "331A", "3321", "3323", "332B", "332C", "332E", "3339"});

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

    SendMode(out, "20", "08", live(kBar), 0, "FE");
    SendMode(out, "20", "02", live(kDtl), 4, "EF");
    SendMode(out, "20", "05", live(kSht), 0, "FE");
    SendMode(out, "20", "04", live(kWhite), 2, "F3");
    SendMode(out, "20", "04", live(kIris), 0, "FC");
    if (st.FormCtlMonitor[d] > 0)
        SendMode(out, "20", "0F", live(kMonsel), 0, "00");
    SendAnalog(out, "30", "2B", live(kAMblk));
    // The iris level has two registers; both get it.
    SendAnalog(out, "30", "2E", live(kAIris));
    SendAnalog(out, "30", "39", live(kAIris));
    SendAnalog(out, "30", "2C", live(kADtl));
    SendAnalog(out, "30", "18", live(kARGain));
    SendAnalog(out, "30", "1A", live(kABGain));
    SendAnalog(out, "30", "21", live(kARBlk));
    SendAnalog(out, "30", "23", live(kABBlk));
    if (st.FormCtlFilter[d] > 0)
        SendMode(out, "20", "00", live(kFilter), 0, "F8");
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
    for (int f = 1; f <= functions; ++f) {
        menu.selectFunction(f - 1);   // shows the page with the gate closed
        st.EventEnable = 1;
        menu.DataFuncDsp();           // every item hands its live value on
    }
    menu.selectFunction(0);
}

void PageSend(Store &st, FuncMenu &menu)
{
    st.EventEnable = 1;
    menu.DataFuncDsp();
}

} // namespace scc
