// The register map against the bytes the cameras know: every mode field's
// command and read request, and every level register's command, read request
// and the iris mode it answers in.
#include <gtest/gtest.h>

#include "protocol/panelbuilders.h"
#include "protocol/registermap.h"

using namespace scc;

namespace {

TEST(RegisterMap, EveryModeFieldGivesItsKnownCommandAndReadRequest)
{
    // clang-format off
    struct { const char *name; ModeField f; double value; const char *command, *read; } rows[] = {
        {"filter", field::kFilter, 3, "200003F8", "2300"},
        {"gain range, scheme 1", field::kGainRange1, 2, "2001409F", "2301"},
        {"LOW step, scheme 0", kGainCode[0].send, 1, "20014080", "2301"},
        {"MID step 1, scheme 0", kGainCode[1].send, 2, "20010280", "2301"},
        {"HIGH step 2, scheme 0", kGainCode[2].send, 4, "20010880", "2301"},
        {"detail", field::kDtl, 1, "200210EF", "2302"},
        {"call", field::kCall, 1, "200304FB", "2303"},
        {"tally", field::kTally, 1, "200301FE", "2303"},
        {"white balance", field::kWhite, 2, "200408F3", "2304"},
        {"iris mode", field::kIris, 1, "200401FC", "2304"},
        {"shutter", field::kSht, 1, "200501FE", "2305"},
        {"bars", field::kBar, 1, "200801FE", "2308"},
        {"monitor", field::kMonsel, 16, "200F10E0", "230F"},
        {"filter pulse", field::kFilterPulse, 1, "201401FE", "2314"},
        {"MID step, schemes 1 and 2", field::kMidStep, 17, "280611E0", "2B06"},
        {"HIGH step, schemes 1 and 2", field::kHighStep, 18, "280712E0", "2B07"},
        {"gain range, schemes 2 and 3", field::kGainRange, 2, "281208F3", "2B12"},
        {"LOW step, scheme 3", field::kSteps3[0], 1, "281340BF", "2B13"},
        {"MID step, scheme 3", field::kSteps3[1], 2, "281302FC", "2B13"},
        {"HIGH step, scheme 3", field::kSteps3[2], 2, "281308F3", "2B13"},
    };
    // clang-format on
    for (const auto &r : rows) {
        EXPECT_EQ(modeCommand(r.f, r.value), r.command) << r.name;
        EXPECT_EQ(readRequest(r.f.command, r.f.reg), r.read) << r.name;
    }
    // The switch groups send the fields above.
    EXPECT_EQ(switchRegister(OptGroup::Monsel).field, field::kMonsel);
    EXPECT_EQ(switchRegister(OptGroup::White).key, kWhite);
}

TEST(RegisterMap, EveryLevelRegisterGivesItsKnownCommandAndReadRequest)
{
    // clang-format off
    struct { LevelBar bar; double iris; int key; const char *command, *read; } rows[] = {
        {LevelBar::Mblk, 0, kAMblk, "302BFB00", "332B"},
        {LevelBar::Iris, 1, kAIris, "302EFB00", "332E"},
        {LevelBar::Iris, 2, kAIris, "3039FB00", "3339"},
        {LevelBar::Dtl, 0, kADtl, "302CFB00", "332C"},
        {LevelBar::RGain, 0, kARGain, "3018FB00", "3318"},
        {LevelBar::BGain, 0, kABGain, "301AFB00", "331A"},
        {LevelBar::RBlk, 0, kARBlk, "3021FB00", "3321"},
        {LevelBar::BBlk, 0, kABBlk, "3023FB00", "3323"},
    };
    // clang-format on
    for (const auto &r : rows) {
        const LevelRegister *reg = levelRegisterIn(r.bar, r.iris);
        ASSERT_NE(reg, nullptr) << r.read;
        EXPECT_EQ(reg->key, r.key) << r.read;
        EXPECT_EQ(analogCommand(reg->reg, -5), r.command);
        EXPECT_EQ(readRequest(kAnalogCommand, reg->reg), r.read);
        EXPECT_EQ(levelRegisterOf(reg->reg), reg) << "a reply finds its row";
    }
    // The iris level has no register in MANUAL, nor in a mode that is none.
    EXPECT_EQ(levelRegisterIn(LevelBar::Iris, 0), nullptr);
    EXPECT_EQ(levelRegisterIn(LevelBar::Iris, 1.5), nullptr);
    EXPECT_EQ(levelRegisterOf(0x2D), nullptr);
}

}  // namespace
