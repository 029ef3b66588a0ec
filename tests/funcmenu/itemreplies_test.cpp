// Function-item replies: the stored values, the redraw of the shown row, and
// that a redraw after a reply sends nothing back.
#include <gtest/gtest.h>

#include "fixture.h"
#include "protocol/itemreplies.h"

using namespace scc;
using namespace scc::test;

TEST(RecM_Regen2, KeepsTheMaskFieldInPlace)
{
    struct Case {
        const char *data, *mask, *expected;
    };
    // clang-format off
    const Case cases[] = {
        {"41", "FE", "01"}, {"41", "BF", "40"}, {"4A", "F3", "08"}, {"41", "", "41"},
        {"FF", "E0", "1F"}, {"FF", "9F", "60"}, {"FF", "FF", "00"}, {"", "FE", "00"},
        {"FF", "00", "FF"}, {"0f", "f0", "0F"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(RecM_Regen2(c.data, c.mask), c.expected) << c.data << " " << c.mask;
}

struct ItemReplies : MenuFixture, ::testing::Test {};

TEST_F(ItemReplies, ModeReplyGivesEveryItemOfTheRegisterItsField)
{
    scene("2813F3") = "";
    RecModeFunc(*st, &menu, st->CamNo, "22", "08", "41");
    EXPECT_EQ(plain("2008BF"), "40");
    EXPECT_EQ(scene("2008FE"), "01");
    RecModeFunc(*st, &menu, st->CamNo, "2A", "13", "4A");
    EXPECT_EQ(scene("2813F3"), "08");
    // The other camera of the type and the analog item of the register are untouched.
    EXPECT_EQ(st->FuncData[st->plainItemNumber("2008BF")][2], "");
    RecModeFunc(*st, &menu, st->CamNo, "22", "2B", "01");
    EXPECT_EQ(scene("302B"), "");
}

TEST_F(ItemReplies, AnalogReplyIsASigned16BitValue)
{
    struct Case {
        const char *d1, *d2, *d3, *d4, *code, *value;
    };
    // clang-format off
    const Case cases[] = {
        {"32", "2B", "01", "00", "302B", " 256"}, {"32", "2B", "FF", "00", "302B", "-256"},
        {"32", "2B", "80", "00", "302B", "-32768"}, {"32", "2B", "7F", "FF", "302B", " 32767"},
        {"32", "2B", "FF", "", "302B", " 255"}, {"32", "18", "64", "00", "3018", " 25600"},
    };
    // clang-format on
    for (const auto &c : cases) {
        RecAnalogFunc(*st, &menu, st->CamNo, c.d1, c.d2, c.d3, c.d4);
        const bool isScene = st->sceneItemNumber(c.code) <= st->sceneItemCount();
        EXPECT_EQ(isScene ? scene(c.code) : plain(c.code), c.value) << c.d3 << c.d4;
    }
    // 3A answers the items whose code starts with 38 only.
    RecAnalogFunc(*st, &menu, st->CamNo, "3A", "2B", "00", "00");
    EXPECT_EQ(scene("302B"), " 255");
    RecModeFunc(*st, &menu, st->CamNo, "22", "2B", "00");
    EXPECT_EQ(scene("302B"), " 255");
}

TEST_F(ItemReplies, OnlyTheFirstMatchingRowOfTheShownFunctionIsRedrawnAndNothingIsSent)
{
    menu.List1_Click(1);  // "Scene": row 3 "Bars again" 2008FE
    menu.List1_Click(0);  // "Plain": row 1 "Bars" 2008BF
    ASSERT_EQ(menu.itemValue(1), "OFF");
    sink.sent.clear();
    st->EventEnable = 1;  // as the main decoders leave it
    RecModeFunc(*st, &menu, st->CamNo, "22", "08", "40");
    EXPECT_EQ(menu.itemValue(1), "ON");
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(st->EventEnable, 1);

    RecAnalogFunc(*st, &menu, st->CamNo, "32", "18", "80", "00");
    EXPECT_EQ(menu.itemValue(2), " 128");
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(ItemReplies, TheFirstOfTwoMatchingRowsIsRedrawn)
{
    menu.List1_Click(1);  // "Scene": rows 3 (2008FE) and 5 (2008FD) use register 08
    ASSERT_EQ(menu.itemValue(5), "OFF");
    RecModeFunc(*st, &menu, st->CamNo, "22", "08", "43");
    EXPECT_EQ(menu.itemValue(3), "ON");
    EXPECT_EQ(scene("2008FD"), "02");     // stored ...
    EXPECT_EQ(menu.itemValue(5), "OFF");  // ... but not redrawn
}

TEST_F(ItemReplies, NothingIsStoredWhileGroupIsSelected)
{
    st->CamNo = 0;
    const std::string code = st->FuncData[1][0];
    RecModeFunc(*st, &menu, st->CamNo, "22", "08", "41");
    RecAnalogFunc(*st, nullptr, st->CamNo, "32", "18", "01", "00");
    EXPECT_EQ(st->FuncData[1][0], code);  // the directory itself
    EXPECT_EQ(st->FuncData[2][0], "3018");
}

TEST_F(ItemReplies, AReplyForAnotherCameraIsStoredThereAndNotDrawn)
{
    menu.List1_Click(0);  // "Plain": row 1 "Bars" 2008BF, shown for camera 1
    ASSERT_EQ(menu.itemValue(1), "OFF");
    RecModeFunc(*st, &menu, 2, "22", "08", "40");
    RecAnalogFunc(*st, &menu, 2, "32", "18", "80", "00");
    EXPECT_EQ(st->FuncData[st->plainItemNumber("2008BF")][2], "40");
    EXPECT_EQ(st->FuncData[st->plainItemNumber("3018")][2], "-32768");
    EXPECT_EQ(plain("2008BF"), "00");
    EXPECT_EQ(menu.itemValue(1), "OFF");
    EXPECT_EQ(menu.itemValue(2), " 0");
    EXPECT_TRUE(sink.sent.empty());
}
