#include "mainreplies.h"

#include <utility>

#include "core/gatescope.h"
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

// One reply being decoded: the camera it is for, and whether that camera is the
// one the panel shows (only then are the panel's controls touched).
struct Target {
    Store &st;
    MainPanelOps &panel;
    int camera;
    bool shown() const { return camera == st.CamNo; }
    const std::string &live(int key) { return st.MainData[key][camera][0]; }
    // Stores what the camera reported for a key.
    void store(int key, std::string text) { st.storeReported(key, camera, std::move(text)); }
    int liveInt(int key) { return static_cast<int>(intValue(live(key))); }
    void select(OptGroup group, int key)
    {
        if (shown())
            panel.selectOption(group, liveInt(key));
    }
};

// The gain range as the camera reports it, also shown on the GAIN group (with the
// gate closed, so nothing is sent back): otherwise the group would go on showing
// a stale range, and the operator's click on the range really in use would send
// nothing because that button is already selected.
void storeGain(Target &t, const std::string &text)
{
    t.store(kGain, text);
    t.select(OptGroup::Gain, kGain);
}

void modeReply22(Target &t, int scheme, const std::string &reg, const std::string &d3)
{
    auto f = [&](const char *mask) { return RecM_Regen1(d3, mask); };
    if (reg == "00") {
        t.store(kFilter, f("F8"));
        if (t.shown())
            t.panel.FilterDsp();
    } else if (reg == "01") {
        if (scheme == 0) {
            const long long q = intValue(f("F0"));
            if (q == 0) {
                storeGain(t, "0");
                t.store(kLow, f("BF"));
            } else if (q >= 1 && q <= 3) {
                storeGain(t, "1");
                t.store(kMid, numText(intValue(f("FC")) - 1));
            } else if (q == 4 || q == 6 || q == 8) {
                storeGain(t, "2");
                t.store(kHigh, numText(intValue(f("F1")) - 2));
            }
        } else if (scheme == 1) {
            storeGain(t, f("9F"));
        }
    } else if (reg == "02") {
        t.store(kDtl, f("EF"));
        t.select(OptGroup::Dtl, kDtl);
    } else if (reg == "03") {
        // The tally lamp shows the selected camera's state; a report for
        // another camera has nowhere to go.
        if (t.shown()) {
            t.st.TallyOn = static_cast<std::int16_t>(intValue(f("FE")));
            t.panel.TallyDsp();
        }
    } else if (reg == "04") {
        t.store(kWhite, f("F3"));
        t.store(kIris, f("FC"));
        t.select(OptGroup::White, kWhite);
        t.select(OptGroup::Iris, kIris);
    } else if (reg == "05") {
        t.store(kSht, f("FE"));
        t.select(OptGroup::Sht, kSht);
    } else if (reg == "08") {
        t.store(kBar, f("FE"));
        t.select(OptGroup::Bar, kBar);
    } else if (reg == "0F") {
        t.store(kMonsel, f("E0"));
        if (numValue(t.live(kMonsel)) < 1)
            t.store(kMonsel, "16");
        t.select(OptGroup::Monsel, kMonsel);
    }
}

void modeReply2A(Target &t, int scheme, const std::string &reg, const std::string &d3)
{
    auto f = [&](const char *mask) { return RecM_Regen1(d3, mask); };
    if (reg == "06" && (scheme == 1 || scheme == 2)) {
        t.store(kMid, f("E0"));
    } else if (reg == "07" && (scheme == 1 || scheme == 2)) {
        t.store(kHigh, f("E0"));
    } else if (reg == "12" && (scheme == 2 || scheme == 3)) {
        storeGain(t, f("F3"));
    } else if (reg == "13" && scheme == 3) {
        t.store(kLow, f("BF"));
        t.store(kMid, f("FC"));
        t.store(kHigh, f("F3"));
    }
}

bool validTarget(int camera) { return camera >= 0 && camera <= kCameras; }

} // namespace

void RecModeMain(Store &st, MainPanelOps &panel, int camera, const std::string &d1,
                 const std::string &d2, const std::string &d3)
{
    const GateScope closed(st.EventEnable, kGateClosed);
    if (validTarget(camera)) {
        Target t{st, panel, camera};
        // The gain scheme of the camera that answered, not of the one shown.
        const int scheme = st.FormCtlGain[st.slotOf(camera)];
        if (d1 == "22")
            modeReply22(t, scheme, d2, d3);
        else if (d1 == "2A")
            modeReply2A(t, scheme, d2, d3);
        if (t.shown())
            panel.PGainDsp();
    }
}

void RecAnalogMain(Store &st, MainPanelOps &panel, int camera, const std::string &d1,
                   const std::string &d2, const std::string &d3)
{
    long long v = hexValue(d3) & 0xFF;
    if (v > 127)
        v -= 256;
    const GateScope closed(st.EventEnable, kGateClosed);
    if (d1 == "32" && validTarget(camera)) {
        Target t{st, panel, camera};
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
            if (row.irisMode >= 0 && numValue(t.live(kIris)) != row.irisMode)
                break;
            t.store(row.key, numText(v));
            if (t.shown()) {
                panel.setLevel(row.bar, t.liveInt(row.key));
                panel.setLevelBox(row.bar, std::to_string(panel.level(row.bar)));
            }
            break;
        }
    }
}

} // namespace scc
