#include "mainreplies.h"

#include <array>
#include <utility>

#include "core/gatescope.h"
#include "core/numform.h"
#include "protocol/maskfield.h"
#include "protocol/registermap.h"

namespace scc {

namespace {

// The field a mask leaves free in a data byte, shifted down; 0 for a mask
// without a 0 bit (FF).
long long maskedField(long long data, long long mask)
{
    const MaskField f = maskFieldOf(mask);
    return f.count == 0 ? 0 : fieldValue(data, f);
}

}  // namespace

std::string RecM_Regen1(const std::string &data, const std::string &mask)
{
    return numText(maskedField(hexValue(data), hexValue(mask)));
}

namespace {

// One reply being decoded: the camera it is for, and whether that camera is the
// one the panel shows (only then are the panel's controls touched).
struct Target {
    Store &st;
    MainPanelOps &panel;
    int camera;
    bool shown() const { return camera == st.CamNo; }
    // Stores what the camera reported for a key: a field value in number form.
    void store(int key, long long value) { storeText(key, numText(value)); }
    void storeText(int key, std::string text) { st.storeReported(key, camera, std::move(text)); }
    void select(OptGroup group, long long index)
    {
        if (shown())
            panel.selectOption(group, static_cast<int>(index));
    }
};

// The gain range as the camera reports it, also shown on the GAIN group (with the
// gate closed, so nothing is sent back): otherwise the group would go on showing
// a stale range, and the operator's click on the range really in use would send
// nothing because that button is already selected.
void storeGain(Target &t, std::string text, long long range)
{
    t.storeText(kGain, std::move(text));
    t.select(OptGroup::Gain, range);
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

void modeReply22(Target &t, int scheme, const std::string &reg, long long data)
{
    auto f = [data](Byte mask) { return maskedField(data, mask); };
    if (sameRegister(reg, field::kFilter)) {
        t.store(kFilter, f(field::kFilter.mask));
        if (t.shown())
            t.panel.FilterDsp();
    } else if (sameRegister(reg, field::kGainRange1)) {
        if (scheme == 0) {
            const int range = gainCodeRange(f(kGainCodeMask));
            if (range >= 0) {
                const GainCodeRange &g = kGainCode[static_cast<std::size_t>(range)];
                // The range of scheme 0 is kept as a plain digit.
                storeGain(t, std::to_string(range), range);
                t.store(kLow + range, f(g.replyMask) - g.offset);
            }
        } else if (scheme == 1) {
            const long long range = f(field::kGainRange1.mask);
            storeGain(t, numText(range), range);
        }
    } else if (sameRegister(reg, field::kTally)) {
        // The tally lamp shows the selected camera's state; a report for
        // another camera has nowhere to go.
        if (t.shown()) {
            t.st.TallyOn = static_cast<std::int16_t>(f(field::kTally.mask));
            t.panel.TallyDsp();
        }
    } else {
        // The mode switches: every field of the register is stored, then shown
        // (register 04 holds white balance and iris mode).
        std::array<long long, kOptGroups> value{};
        std::array<bool, kOptGroups> inReply{};
        for (const SwitchRegister &sw : kSwitchRegisters) {
            const auto g = static_cast<std::size_t>(sw.group);
            if (sw.group == OptGroup::Gain || !sameRegister(reg, sw.field))
                continue;
            inReply[g] = true;
            value[g] = f(sw.field.mask);
            // No monitor selected (0) is shown and kept as ENCR.
            if (sw.group == OptGroup::Monsel && monselNone(static_cast<double>(value[g]))) {
                value[g] = kMonselEncr;
                t.storeText(sw.key, monselEncrText());
            } else {
                t.store(sw.key, value[g]);
            }
        }
        for (const SwitchRegister &sw : kSwitchRegisters)
            if (inReply[static_cast<std::size_t>(sw.group)])
                t.select(sw.group, value[static_cast<std::size_t>(sw.group)]);
    }
}

void modeReply2A(Target &t, int scheme, const std::string &reg, long long data)
{
    auto f = [data](Byte mask) { return maskedField(data, mask); };
    if (sameRegister(reg, field::kMidStep) && (scheme == 1 || scheme == 2)) {
        t.store(kMid, f(field::kMidStep.mask));
    } else if (sameRegister(reg, field::kHighStep) && (scheme == 1 || scheme == 2)) {
        t.store(kHigh, f(field::kHighStep.mask));
    } else if (sameRegister(reg, field::kGainRange) && (scheme == 2 || scheme == 3)) {
        const long long range = f(field::kGainRange.mask);
        storeGain(t, numText(range), range);
    } else if (sameRegister(reg, field::kSteps3[0]) && scheme == 3) {
        for (int r = 0; r < 3; ++r)
            t.store(kLow + r, f(field::kSteps3[static_cast<std::size_t>(r)].mask));
    }
}

bool validTarget(int camera) { return camera >= 0 && camera <= kCameras; }

}  // namespace

void RecModeMain(Store &st, MainPanelOps &panel, int camera, const std::string &d1,
                 const std::string &d2, const std::string &d3)
{
    const GateScope closed(st.EventEnable, kGateClosed);
    if (validTarget(camera)) {
        Target t{st, panel, camera};
        // The gain scheme of the camera that answered, not of the one shown.
        const int scheme = st.FormCtlGain[st.slotOf(camera)];
        if (d1 == hex2(replyCommandOf(kModeCommand)))
            modeReply22(t, scheme, d2, hexValue(d3));
        else if (d1 == hex2(replyCommandOf(kExtModeCommand)))
            modeReply2A(t, scheme, d2, hexValue(d3));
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
            if (!holdsLevel(row, numValue(st.MainData[kIris][camera][0])))
                break;
            t.store(row.key, v);
            if (t.shown()) {
                panel.setLevel(row.bar, static_cast<int>(v));
                panel.setLevelBox(row.bar, std::to_string(panel.level(row.bar)));
            }
            break;
        }
    }
}

}  // namespace scc
