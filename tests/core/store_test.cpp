#include <gtest/gtest.h>

#include "core/store.h"

using namespace scc;

TEST(Store, StartsEmpty)
{
    auto st = makeStore();
    EXPECT_TRUE(st->CamInfo[1][0].empty());
    EXPECT_TRUE(st->ItemParam[8][20][12][20][1].empty());
    EXPECT_TRUE(st->FScnData[300][8][4].empty());
    EXPECT_EQ(st->CamNo, 0);
    EXPECT_EQ(st->FormCtlGain[8], 0);
}

TEST(Store, SlotOfCamera)
{
    auto st = makeStore();
    EXPECT_EQ(st->slotOf(1), 0);  // no type
    st->CamInfo[2][3] = " 2";
    st->CamInfo[3][3] = "9";  // out of range resolves to no slot
    EXPECT_EQ(st->slotOf(2), 2);
    EXPECT_EQ(st->slotOf(3), 0);
    st->CamInfo[0][3] = " 1";  // GROUP never has a slot
    EXPECT_EQ(st->slotOf(0), 0);
    st->CamNo = 2;
    EXPECT_EQ(st->slot(), 2);
}

TEST(Store, DirectoryLookups)
{
    auto st = makeStore();
    EXPECT_EQ(st->sceneItemNumber("2008FE"), 1);  // empty directory: count + 1
    st->FScnData[0][0][0] = " 2";
    st->FScnData[1][0][0] = "2008FE";
    st->FScnData[2][0][0] = "302B";
    EXPECT_EQ(st->sceneItemNumber("302B"), 2);
    EXPECT_EQ(st->sceneItemNumber("302b"), 3);  // exact match only
    st->FuncData[0][0] = "05";
    for (int m = 1; m <= 5; ++m)
        st->FuncData[m][0] = "C" + std::to_string(m);
    st->FuncData[4][0] = "C2";
    EXPECT_EQ(st->plainItemNumber("C2"), 2);  // first match
    EXPECT_EQ(st->plainItemNumber("X"), 6);
}
