// The function menu's logic: the list, the rows of a picked function, and what
// every item kind stores, shows and sends when it is redrawn or stepped.
#include <gtest/gtest.h>

#include "fixture.h"

using namespace scc;
using namespace scc::test;

struct Menu : MenuFixture, ::testing::Test {
    // Picks a function (nothing is sent) and forgets what was sent before.
    void pick(int position)
    {
        menu.List1_Click(position);
        sink.sent.clear();
    }
    std::vector<std::string> sent()
    {
        auto out = std::move(sink.sent);
        sink.sent.clear();
        return out;
    }
};

using Sent = std::vector<std::string>;

TEST_F(Menu, ListsTheFunctionsWithTheirKindMarks)
{
    EXPECT_EQ(menu.note(), "Menu test camera");
    const std::vector<std::string> entries{"   Plain", "s:Scene", "Odd", "   Empty"};
    EXPECT_EQ(menu.entries(), entries);
    EXPECT_EQ(menu.selected(), -1);

    st->CamNo = 3;  // no type: empty list, empty rows
    menu.FuncListDsp();
    menu.DataFuncDsp();
    EXPECT_EQ(menu.note(), "");
    EXPECT_TRUE(menu.entries().empty());
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(menu.itemName(row) + menu.itemValue(row), "") << row;
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(Menu, PickingAFunctionFillsItsRowsAndSendsNothing)
{
    menu.List1_Click(0);
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_TRUE(sink.sent.empty());
    const char *names[] = {"Bars", "Level", "Shutter", "Auto white", "Wide"};
    const char *values[] = {"OFF", " 0", "1/100", "< >", " 0"};
    for (int row = 1; row <= 5; ++row) {
        EXPECT_EQ(menu.itemName(row), names[row - 1]);
        EXPECT_EQ(menu.itemValue(row), values[row - 1]);
    }
    for (int row = 6; row <= kRows; ++row)
        EXPECT_EQ(menu.itemName(row) + menu.itemValue(row), "") << row;
    // Empty values take the first parameter or shutter entry.
    EXPECT_EQ(plain("2008BF"), "00");
    EXPECT_EQ(plain("2A10"), "01");
    EXPECT_EQ(plain("3018"), " 0");

    menu.List1_Click(3);  // "Empty": all rows blank
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(menu.itemName(row) + menu.itemValue(row), "") << row;
    EXPECT_TRUE(sink.sent.empty());
}

TEST_F(Menu, ModeItemStepsThroughItsParameters)
{
    plain("2008BF") = "40";
    pick(0);
    EXPECT_EQ(menu.itemValue(1), "ON");
    menu.SpinUp(1);
    EXPECT_EQ(plain("2008BF"), "00");
    EXPECT_EQ(menu.itemValue(1), "OFF");
    menu.SpinUp(1);
    EXPECT_EQ(menu.itemValue(1), "ON");
    menu.SpinDown(1);
    EXPECT_EQ(sent(), (Sent{"200800BF", "200840BF", "200800BF"}));
}

TEST_F(Menu, TheSpinEventsActOnFunctionOneWhenNothingIsSelected)
{
    ASSERT_EQ(menu.selected(), -1);
    menu.SpinUp(1);
    EXPECT_EQ(sent(), (Sent{"200840BF"}));
    EXPECT_EQ(menu.itemValue(1), "ON");
}

TEST_F(Menu, ShutterItemWrapsAroundTheTable)
{
    plain("2A10") = "03";
    pick(0);
    EXPECT_EQ(menu.itemValue(3), "1/500");
    menu.SpinUp(3);
    EXPECT_EQ(menu.itemValue(3), "1/100");
    EXPECT_EQ(plain("2A10"), "01");
    menu.SpinDown(3);
    EXPECT_EQ(menu.itemValue(3), "1/500");
    menu.SpinDown(3);
    EXPECT_EQ(menu.itemValue(3), "1/250");
    EXPECT_EQ(sent(), (Sent{"2A1001", "2A1003", "2A1002"}));
}

TEST_F(Menu, TriggerItemSendsOnEveryRedrawWithTheGateOpenAndEveryStep)
{
    pick(0);
    menu.DataFuncDsp();  // gate open: every row of the page goes out
    const Sent page = sent();
    EXPECT_EQ(page, (Sent{"200800BF", "30180000", "2A1001", "4010", "31000000"}));
    menu.SpinUp(4);
    menu.SpinDown(4);
    EXPECT_EQ(sent(), (Sent{"4010", "4010"}));
    EXPECT_EQ(menu.itemValue(4), "< >");
}

TEST_F(Menu, AnalogItemsStepByTheirWidthInsideTheirLimits)
{
    plain("3018") = " 32512";  // unsigned 8-bit at 127
    plain("3100") = " 995";
    pick(0);
    EXPECT_EQ(menu.itemValue(2), " 127");
    menu.SpinUp(2);
    EXPECT_EQ(plain("3018"), "-32768");
    EXPECT_EQ(menu.itemValue(2), " 128");
    menu.SpinUp(5);  // 1005 would pass the maximum: refused, sent as it is
    EXPECT_EQ(plain("3100"), " 995");
    menu.SpinDown(5);
    EXPECT_EQ(menu.itemValue(5), " 985");
    EXPECT_EQ(sent(), (Sent{"30188000", "310003E3", "310003D9"}));

    // A step width missing, or below 1, steps by 1.
    scene("302B") = "-256";
    pick(1);
    EXPECT_EQ(menu.itemValue(4), "-1");
    menu.SpinDown(4);
    st->ItemParam[1][2][4][4][1] = "0.5";
    menu.SpinDown(4);
    EXPECT_EQ(menu.itemValue(4), "-3");
    EXPECT_EQ(sent(), (Sent{"302BFE00", "302BFD00"}));
}

TEST_F(Menu, UnmatchedValuesAndUnknownCodes)
{
    // A value no parameter names is kept by a redraw with the gate open, shown
    // empty, and nothing is sent for it until the operator steps it.
    scene("2813F3") = "FF";
    scene("2900FE") = "FF";
    pick(1);
    st->EventEnable = 1;
    menu.ItemDsp(2, 1, 0);
    EXPECT_EQ(menu.itemValue(1), "");
    EXPECT_EQ(scene("2813F3"), "FF");
    EXPECT_TRUE(sent().empty());
    menu.SpinUp(1);
    EXPECT_EQ(menu.itemValue(1), "LOW");
    EXPECT_EQ(scene("2813F3"), "00");
    EXPECT_EQ(sent(), (Sent{"281300F3"}));

    // With 20 parameters there is no entry after the last: nothing shown or sent.
    sent();
    EXPECT_EQ(menu.itemValue(2), "");
    menu.ItemDsp(2, 2, 0);
    EXPECT_EQ(menu.itemValue(2), "");
    EXPECT_EQ(scene("2900FE"), "FF");
    EXPECT_TRUE(sent().empty());
    menu.SpinDown(2);
    EXPECT_EQ(menu.itemValue(2), "P20");
    EXPECT_EQ(sent(), (Sent{"290014FE"}));

    // A code that is not in the directory (it was full): nothing shown, stored or sent.
    st->ItemList[1][1][1][2] = "2077FE";
    pick(0);
    menu.SpinUp(1);
    menu.ItemDsp(1, 1, 0);
    EXPECT_EQ(menu.itemValue(1), "");
    EXPECT_EQ(st->FuncData[st->plainItemCount() + 1][1], "");
    EXPECT_TRUE(sent().empty());

    // A function of another kind: names shown, values empty, nothing sent.
    pick(2);
    EXPECT_EQ(menu.itemName(1), "Odd");
    EXPECT_EQ(menu.itemValue(1), "");
    menu.SpinUp(1);
    EXPECT_TRUE(sent().empty());
}

// data/twice.fcl gives its "[function menu]" and "[variable shutter]" twice, the
// second time shorter: what the first left beyond the counts stays out of sight.
TEST_F(Menu, AnUnmatchedValueIsKeptAndSendsNothingEvenAfterALongerSection)
{
    st->CamInfo[1][0] = "TWC";
    files.reload();
    menu.FuncListDsp();
    ASSERT_EQ(st->ShtData[1][0][0], " 1");
    pick(0);
    plain("2010FE") = "7F";  // as a reply may leave them
    plain("2A11") = "09";
    menu.DataFuncDsp();  // gate open, as a page send leaves it
    EXPECT_EQ(menu.itemValue(1), "");
    EXPECT_EQ(menu.itemValue(2), "");
    EXPECT_EQ(plain("2010FE"), "7F");
    EXPECT_EQ(plain("2A11"), "09");
    EXPECT_TRUE(sent().empty()) << "neither a mask-only command nor a first parameter";
    menu.SpinDown(1);
    menu.SpinDown(2);
    EXPECT_EQ(menu.itemValue(1), "B");
    EXPECT_EQ(menu.itemValue(2), "1/60");
    EXPECT_EQ(sent().size(), 2u);
}

TEST_F(Menu, TwoCamerasOfOneTypeKeepTheirOwnValues)
{
    pick(0);
    menu.SpinUp(1);
    st->CamNo = 2;
    menu.FuncListDsp();
    pick(0);
    EXPECT_EQ(menu.itemValue(1), "OFF");
    EXPECT_EQ(st->FuncData[st->plainItemNumber("2008BF")][1], "40");
    EXPECT_EQ(st->FuncData[st->plainItemNumber("2008BF")][2], "00");
}

TEST_F(Menu, SelectFunctionRedrawsLikeAPick)
{
    menu.selectFunction(1);
    EXPECT_EQ(menu.selected(), 1);
    EXPECT_EQ(menu.itemName(1), "Gamma");
    EXPECT_TRUE(sink.sent.empty());
    menu.FuncListDsp();  // a rebuilt list loses the selection
    EXPECT_EQ(menu.selected(), -1);
}
