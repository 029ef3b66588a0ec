#pragma once
// The register map of the main panel, written once: the command bytes, every
// mode field with its register, shift and mask, and every analog level with its
// register, main key and captions. The panel's handlers, the bulk transfers, the
// main reply decoders and the remote-control parser all read it; the checks at
// the end hold it together at compile time. A new level bar is one row of
// kLevelRegisters.
#include <array>
#include <cstdint>
#include <string>

#include "core/store.h"
#include "protocol/mainpanelops.h"

namespace scc {

using Byte = std::uint8_t;

// ---- command bytes

constexpr Byte kModeCommand = 0x20;       // mode registers
constexpr Byte kExtModeCommand = 0x28;    // extended mode registers
constexpr Byte kAnalogCommand = 0x30;     // analog levels
constexpr Byte kExtAnalogCommand = 0x38;  // extended analog registers (function items)
constexpr Byte kAutoCommand = 0x40;       // auto set-up (register: the kind); replies alike
constexpr Byte kAutoWhite = 0x10;         // the kinds the AUTO buttons start
constexpr Byte kAutoBlack = 0x20;
// A register is read with its set command plus 3, and the camera reports it
// with its set command plus 2: 20 is read with 23 and reported with 22.
constexpr int kReadOffset = 3;
constexpr int kReplyOffset = 2;
constexpr Byte readCommandOf(Byte set) { return static_cast<Byte>(set + kReadOffset); }
constexpr Byte replyCommandOf(Byte set) { return static_cast<Byte>(set + kReplyOffset); }

// ---- mode fields

// One field of a mode register: the bits that are 0 in the mask, the lowest of
// them at shift. The command carries the value shifted into place and the mask.
struct ModeField {
    Byte command;
    Byte reg;
    int shift;
    Byte mask;
    constexpr bool operator==(const ModeField &o) const
    {
        return command == o.command && reg == o.reg && shift == o.shift && mask == o.mask;
    }
    constexpr bool operator!=(const ModeField &o) const { return !(*this == o); }
};

namespace field {
constexpr ModeField kFilter{kModeCommand, 0x00, 0, 0xF8};        // filter position
constexpr ModeField kGainRange1{kModeCommand, 0x01, 5, 0x9F};    // gain range, scheme 1
constexpr ModeField kDtl{kModeCommand, 0x02, 4, 0xEF};           // detail switch
constexpr ModeField kCall{kModeCommand, 0x03, 2, 0xFB};          // CALL button
constexpr ModeField kTally{kModeCommand, 0x03, 0, 0xFE};         // tally state (reported)
constexpr ModeField kWhite{kModeCommand, 0x04, 2, 0xF3};         // white balance
constexpr ModeField kIris{kModeCommand, 0x04, 0, 0xFC};          // iris mode
constexpr ModeField kSht{kModeCommand, 0x05, 0, 0xFE};           // shutter switch
constexpr ModeField kBar{kModeCommand, 0x08, 0, 0xFE};           // colour bars
constexpr ModeField kMonsel{kModeCommand, 0x0F, 0, 0xE0};        // monitor select
constexpr ModeField kFilterPulse{kModeCommand, 0x14, 0, 0xFE};   // filter step pulse
constexpr ModeField kMidStep{kExtModeCommand, 0x06, 0, 0xE0};    // MID step, schemes 1, 2
constexpr ModeField kHighStep{kExtModeCommand, 0x07, 0, 0xE0};   // HIGH step, schemes 1, 2
constexpr ModeField kGainRange{kExtModeCommand, 0x12, 2, 0xF3};  // gain range, schemes 2, 3
// The LOW, MID and HIGH steps of gain scheme 3, all in register 13.
constexpr std::array<ModeField, 3> kSteps3 = {{{kExtModeCommand, 0x13, 6, 0xBF},
                                               {kExtModeCommand, 0x13, 0, 0xFC},
                                               {kExtModeCommand, 0x13, 2, 0xF3}}};
}  // namespace field

// Gain scheme 0 carries range and step in register 01 of command 20: bit 6 is
// the LOW step, bits 0-3 a code (0 LOW, 1..3 MID steps 0..2, 4, 6, 8 HIGH
// steps 0..2). The command frees bits 0-6 (mask 80) and each range places its
// step plus an offset at a shift of its own; a reply is taken apart with the
// code mask and each range's own mask.
struct GainCodeRange {
    ModeField send;  // mask 80, the range's shift
    int offset;      // what the code adds to the step
    Byte replyMask;  // the range's bits in a reply
};
constexpr Byte kGainCodeMask = 0xF0;
constexpr std::array<GainCodeRange, 3> kGainCode = {{
    {{kModeCommand, 0x01, 6, 0x80}, 0, 0xBF},
    {{kModeCommand, 0x01, 0, 0x80}, 1, 0xFC},
    {{kModeCommand, 0x01, 1, 0x80}, 2, 0xF1},
}};

// The mode switch groups of the panel: the main key each shows and the field it
// sends (GAIN: register 01 of scheme 0; its other schemes are the fields above).
struct SwitchRegister {
    OptGroup group;
    int key;
    ModeField field;
};
inline constexpr std::array<SwitchRegister, kOptGroups> kSwitchRegisters = {{
    {OptGroup::Bar, kBar, field::kBar},
    {OptGroup::Dtl, kDtl, field::kDtl},
    {OptGroup::Sht, kSht, field::kSht},
    {OptGroup::Gain, kGain, {kModeCommand, 0x01, 0, 0x80}},
    {OptGroup::White, kWhite, field::kWhite},
    {OptGroup::Iris, kIris, field::kIris},
    {OptGroup::Monsel, kMonsel, field::kMonsel},
}};
constexpr const SwitchRegister &switchRegister(OptGroup g)
{
    return kSwitchRegisters[static_cast<std::size_t>(g)];
}

// A monitor select below 1 (none reported or stored) stands for ENCR, kept in
// the store as the plain text "16".
constexpr int kMonselEncr = 16;
constexpr bool monselNone(double value) { return value < 1; }
inline std::string monselEncrText() { return std::to_string(kMonselEncr); }

// ---- analog levels

constexpr int kAnyIrisMode = -1;

// One analog register of a level bar. The iris level has two: the one of iris
// mode REMOTE and the one of AUTO; in MANUAL it has none.
struct LevelRegister {
    LevelBar bar;
    int key;              // main key
    Byte reg;             // register of command 30
    int irisMode;         // the iris mode in which reg holds the level, or kAnyIrisMode
    const char *group;    // caption of the frame the bar stands in ("GAIN")
    const char *caption;  // the bar's own name ("R GAIN")
};
// In the order of LevelBar; the order of MainSend and of the remote state line.
inline constexpr std::array<LevelRegister, 8> kLevelRegisters = {{
    {LevelBar::Mblk, kAMblk, 0x2B, kAnyIrisMode, "M.BLK", "M.BLK"},
    {LevelBar::Iris, kAIris, 0x2E, 1, "IRIS", "IRIS"},
    {LevelBar::Iris, kAIris, 0x39, 2, "IRIS", "IRIS"},
    {LevelBar::Dtl, kADtl, 0x2C, kAnyIrisMode, "DTL", "DTL"},
    {LevelBar::RGain, kARGain, 0x18, kAnyIrisMode, "GAIN", "R GAIN"},
    {LevelBar::BGain, kABGain, 0x1A, kAnyIrisMode, "GAIN", "B GAIN"},
    {LevelBar::RBlk, kARBlk, 0x21, kAnyIrisMode, "BLACK", "R BLACK"},
    {LevelBar::BBlk, kABBlk, 0x23, kAnyIrisMode, "BLACK", "B BLACK"},
}};

// True when the row holds its bar's level in this iris mode (the numeric value
// of "mIRIS=", compared exactly).
constexpr bool holdsLevel(const LevelRegister &r, double irisMode)
{
    return r.irisMode == kAnyIrisMode || irisMode == r.irisMode;
}
// The first row of a bar: its key and captions.
constexpr const LevelRegister &levelRegister(LevelBar bar)
{
    for (const LevelRegister &r : kLevelRegisters)
        if (r.bar == bar)
            return r;
    return kLevelRegisters[0];
}
// The register a bar's level goes to in an iris mode; null when it has none.
constexpr const LevelRegister *levelRegisterIn(LevelBar bar, double irisMode)
{
    for (const LevelRegister &r : kLevelRegisters)
        if (r.bar == bar && holdsLevel(r, irisMode))
            return &r;
    return nullptr;
}
// The row of a reported register; null for a register that is not a panel level.
constexpr const LevelRegister *levelRegisterOf(Byte reg)
{
    for (const LevelRegister &r : kLevelRegisters)
        if (r.reg == reg)
            return &r;
    return nullptr;
}

// ---- the checks

namespace registermap_check {

// The mask's free bits are one run starting at the shift.
constexpr bool plainField(const ModeField &f)
{
    const int free = ~f.mask & 0xFF;
    if (free == 0 || f.shift < 0 || f.shift > 7 || ((free >> f.shift) & 1) == 0)
        return false;
    if ((free & ((1 << f.shift) - 1)) != 0)
        return false;
    const int run = free >> f.shift;
    return (run & (run + 1)) == 0;
}

constexpr bool modeFieldsPlain()
{
    for (const ModeField &f :
         {field::kFilter, field::kGainRange1, field::kDtl, field::kCall, field::kTally,
          field::kWhite, field::kIris, field::kSht, field::kBar, field::kMonsel,
          field::kFilterPulse, field::kMidStep, field::kHighStep, field::kGainRange,
          field::kSteps3[0], field::kSteps3[1], field::kSteps3[2]})
        if (!plainField(f))
            return false;
    for (const GainCodeRange &g : kGainCode)
        if (g.send.command != kModeCommand || g.send.reg != 0x01 || g.send.mask != 0x80)
            return false;
    return true;
}

constexpr bool switchesInOrder()
{
    for (std::size_t i = 0; i < kSwitchRegisters.size(); ++i)
        if (static_cast<std::size_t>(kSwitchRegisters[i].group) != i)
            return false;
    return true;
}

constexpr bool sameText(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Every bar has its rows, together and in LevelBar order, all of one key and
// one caption; each register is listed once; only the iris level follows the
// iris mode; the keys are analog keys.
constexpr bool levelsComplete()
{
    int expected = 0;
    for (std::size_t i = 0; i < kLevelRegisters.size(); ++i) {
        const LevelRegister &r = kLevelRegisters[i];
        const int bar = static_cast<int>(r.bar);
        if (i > 0 && kLevelRegisters[i - 1].bar == r.bar) {
            const LevelRegister &p = kLevelRegisters[i - 1];
            if (p.key != r.key || !sameText(p.caption, r.caption) || !sameText(p.group, r.group))
                return false;
        } else if (bar != expected++) {
            return false;
        }
        if (r.key < kAMblk || r.key > kABBlk || !r.caption || !r.group)
            return false;
        if (r.irisMode != kAnyIrisMode && r.bar != LevelBar::Iris)
            return false;
        for (std::size_t k = 0; k < i; ++k)
            if (kLevelRegisters[k].reg == r.reg)
                return false;
    }
    return expected == kLevelBars;
}

}  // namespace registermap_check

static_assert(registermap_check::modeFieldsPlain(),
              "a mode field's free bits must be one run starting at its shift");
static_assert(registermap_check::switchesInOrder(),
              "one switch register per group, in OptGroup order");
static_assert(registermap_check::levelsComplete(),
              "every level bar needs its rows, in LevelBar order, each register once");

}  // namespace scc
