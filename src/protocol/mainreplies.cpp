#include "mainreplies.h"

#include "core/numform.h"
#include "protocol/maskfield.h"

namespace scc {

std::string RecM_Regen1(const std::string &data, const std::string &mask)
{
    const MaskField f = maskFieldOf(hexValue(mask));
    if (f.count == 0)
        return numText(0);
    return numText(fieldValue(hexValue(data), f));
}

namespace {

void storeLive(Store &st, int key, const std::string &text)
{
    st.MainData[key][st.CamNo][0] = text;
}

int liveInt(const Store &st, int key)
{
    return static_cast<int>(intValue(st.MainData[key][st.CamNo][0]));
}

// The gain range as the camera reports it, also shown on the GAIN group (with the
// gate closed, so nothing is sent back): otherwise the group would go on showing
// a stale range, and the operator's click on the range really in use would send
// nothing because that button is already selected.
void storeGain(Store &st, MainPanelOps &panel, const std::string &text)
{
    storeLive(st, kGain, text);
    panel.selectOption(OptGroup::Gain, liveInt(st, kGain));
}

void modeReply22(Store &st, MainPanelOps &panel, int scheme, const std::string &reg,
                 const std::string &d3)
{
    auto f = [&](const char *mask) { return RecM_Regen1(d3, mask); };
    if (reg == "00") {
        storeLive(st, kFilter, f("F8"));
        panel.FilterDsp();
    } else if (reg == "01") {
        if (scheme == 0) {
            const long long q = intValue(f("F0"));
            if (q == 0) {
                storeGain(st, panel, "0");
                storeLive(st, kLow, f("BF"));
            } else if (q >= 1 && q <= 3) {
                storeGain(st, panel, "1");
                storeLive(st, kMid, numText(intValue(f("FC")) - 1));
            } else if (q == 4 || q == 6 || q == 8) {
                storeGain(st, panel, "2");
                storeLive(st, kHigh, numText(intValue(f("F1")) - 2));
            }
        } else if (scheme == 1) {
            storeGain(st, panel, f("9F"));
        }
    } else if (reg == "02") {
        storeLive(st, kDtl, f("EF"));
        panel.selectOption(OptGroup::Dtl, liveInt(st, kDtl));
    } else if (reg == "03") {
        st.TallyOn = static_cast<std::int16_t>(intValue(f("FE")));
        panel.TallyDsp();
    } else if (reg == "04") {
        storeLive(st, kWhite, f("F3"));
        storeLive(st, kIris, f("FC"));
        panel.selectOption(OptGroup::White, liveInt(st, kWhite));
        panel.selectOption(OptGroup::Iris, liveInt(st, kIris));
    } else if (reg == "05") {
        storeLive(st, kSht, f("FE"));
        panel.selectOption(OptGroup::Sht, liveInt(st, kSht));
    } else if (reg == "08") {
        storeLive(st, kBar, f("FE"));
        panel.selectOption(OptGroup::Bar, liveInt(st, kBar));
    } else if (reg == "0F") {
        storeLive(st, kMonsel, f("E0"));
        if (numValue(st.MainData[kMonsel][st.CamNo][0]) < 1)
            storeLive(st, kMonsel, "16");
        panel.selectOption(OptGroup::Monsel, liveInt(st, kMonsel));
    }
}

void modeReply2A(Store &st, MainPanelOps &panel, int scheme, const std::string &reg,
                 const std::string &d3)
{
    auto f = [&](const char *mask) { return RecM_Regen1(d3, mask); };
    if (reg == "06" && (scheme == 1 || scheme == 2)) {
        storeLive(st, kMid, f("E0"));
    } else if (reg == "07" && (scheme == 1 || scheme == 2)) {
        storeLive(st, kHigh, f("E0"));
    } else if (reg == "12" && (scheme == 2 || scheme == 3)) {
        storeGain(st, panel, f("F3"));
    } else if (reg == "13" && scheme == 3) {
        storeLive(st, kLow, f("BF"));
        storeLive(st, kMid, f("FC"));
        storeLive(st, kHigh, f("F3"));
    }
}

} // namespace

void RecModeMain(Store &st, MainPanelOps &panel, const std::string &d1, const std::string &d2,
                 const std::string &d3)
{
    st.EventEnable = 0;
    const int scheme = st.FormCtlGain[st.slot()];
    if (d1 == "22")
        modeReply22(st, panel, scheme, d2, d3);
    else if (d1 == "2A")
        modeReply2A(st, panel, scheme, d2, d3);
    panel.PGainDsp();
    st.EventEnable = 1;
}

void RecAnalogMain(Store &st, MainPanelOps &panel, const std::string &d1,
                   const std::string &d2, const std::string &d3)
{
    long long v = hexValue(d3) & 0xFF;
    if (v > 127)
        v -= 256;
    st.EventEnable = 0;
    if (d1 == "32") {
        struct Row { const char *reg; int key; LevelBar bar; int irisMode; };
        static const Row rows[] = {
            {"18", kARGain, LevelBar::RGain, -1}, {"1A", kABGain, LevelBar::BGain, -1},
            {"21", kARBlk, LevelBar::RBlk, -1},   {"23", kABBlk, LevelBar::BBlk, -1},
            {"2B", kAMblk, LevelBar::Mblk, -1},   {"2C", kADtl, LevelBar::Dtl, -1},
            {"2E", kAIris, LevelBar::Iris, 1},    {"39", kAIris, LevelBar::Iris, 2},
        };
        for (const Row &row : rows) {
            if (d2 != row.reg)
                continue;
            if (row.irisMode >= 0 && numValue(st.MainData[kIris][st.CamNo][0]) != row.irisMode)
                break;
            storeLive(st, row.key, numText(v));
            panel.setLevel(row.bar, liveInt(st, row.key));
            panel.setLevelBox(row.bar, std::to_string(panel.level(row.bar)));
            break;
        }
    }
    st.EventEnable = 1;
}

} // namespace scc
