#include "mainreplies.h"

#include <utility>

#include "core/gatescope.h"
#include "core/numform.h"
#include "protocol/maskfield.h"
#include "protocol/registermap.h"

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

// The field a mask leaves free in a reply's data text, as number-form text.
std::string fieldText(const std::string &data, Byte mask)
{
    return RecM_Regen1(data, hex2(mask));
}

bool sameRegister(const std::string &reg, const ModeField &f) { return reg == hex2(f.reg); }

// Gain scheme 0: the range that a code of register 01 stands for, -1 for none.
int gainCodeRange(long long code)
{
    if (code == 0)
        return 0;
    if (code >= 1 && code <= 3)
        return 1;
    if (code == 4 || code == 6 || code == 8)
        return 2;
    return -1;
}

void modeReply22(Target &t, int scheme, const std::string &reg, const std::string &d3)
{
    if (sameRegister(reg, field::kFilter)) {
        t.store(kFilter, fieldText(d3, field::kFilter.mask));
        if (t.shown())
            t.panel.FilterDsp();
    } else if (sameRegister(reg, field::kGainRange1)) {
        if (scheme == 0) {
            const int range = gainCodeRange(intValue(fieldText(d3, kGainCodeMask)));
            if (range >= 0) {
                const GainCodeRange &g = kGainCode[static_cast<std::size_t>(range)];
                storeGain(t, std::to_string(range));
                t.store(kLow + range, numText(intValue(fieldText(d3, g.replyMask)) - g.offset));
            }
        } else if (scheme == 1) {
            storeGain(t, fieldText(d3, field::kGainRange1.mask));
        }
    } else if (sameRegister(reg, field::kTally)) {
        // The tally lamp shows the selected camera's state; a report for
        // another camera has nowhere to go.
        if (t.shown()) {
            t.st.TallyOn = static_cast<std::int16_t>(intValue(fieldText(d3, field::kTally.mask)));
            t.panel.TallyDsp();
        }
    } else {
        // The mode switches: every field of the register is stored, then shown
        // (register 04 holds white balance and iris mode).
        auto inReply = [&reg](const SwitchRegister &sw) {
            return sw.group != OptGroup::Gain && sameRegister(reg, sw.field);
        };
        for (const SwitchRegister &sw : kSwitchRegisters) {
            if (!inReply(sw))
                continue;
            t.store(sw.key, fieldText(d3, sw.field.mask));
            // No monitor selected (0) is shown and kept as ENCR.
            if (sw.group == OptGroup::Monsel && numValue(t.live(sw.key)) < 1)
                t.store(sw.key, "16");
        }
        for (const SwitchRegister &sw : kSwitchRegisters)
            if (inReply(sw))
                t.select(sw.group, sw.key);
    }
}

void modeReply2A(Target &t, int scheme, const std::string &reg, const std::string &d3)
{
    if (sameRegister(reg, field::kMidStep) && (scheme == 1 || scheme == 2)) {
        t.store(kMid, fieldText(d3, field::kMidStep.mask));
    } else if (sameRegister(reg, field::kHighStep) && (scheme == 1 || scheme == 2)) {
        t.store(kHigh, fieldText(d3, field::kHighStep.mask));
    } else if (sameRegister(reg, field::kGainRange) && (scheme == 2 || scheme == 3)) {
        storeGain(t, fieldText(d3, field::kGainRange.mask));
    } else if (sameRegister(reg, field::kSteps3[0]) && scheme == 3) {
        for (int r = 0; r < 3; ++r)
            t.store(kLow + r, fieldText(d3, field::kSteps3[static_cast<std::size_t>(r)].mask));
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
        if (d1 == hex2(replyCommandOf(kModeCommand)))
            modeReply22(t, scheme, d2, d3);
        else if (d1 == hex2(replyCommandOf(kExtModeCommand)))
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
    if (d1 == hex2(replyCommandOf(kAnalogCommand)) && validTarget(camera)) {
        Target t{st, panel, camera};
        for (const LevelRegister &row : kLevelRegisters) {
            if (d2 != hex2(row.reg))
                continue;
            if (!holdsLevel(row, numValue(t.live(kIris))))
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
