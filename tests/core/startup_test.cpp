#include <gtest/gtest.h>

#include "core/startup.h"

using namespace scc;

namespace {
struct Controls : MainControls {
    int ackTimers = -1, readAll = -1, filterLabel = -1, tallyFrame = -1, idChecked = -1;
    void setAckTimersEnabled(bool on) override { ackTimers = on; }
    void setReadAllEnabled(bool on) override { readAll = on; }
    void setFilterLabelEnabled(bool on) override { filterLabel = on; }
    void setTallyFrameEnabled(bool on) override { tallyFrame = on; }
    void setIdChecked(bool on) override { idChecked = on; }
};
}  // namespace

TEST(Startup, InitialStore)
{
    auto st = makeStore();
    initialiseStore(*st);
    EXPECT_EQ(st->MainKey[0], "18");
    EXPECT_EQ(st->MainKey[1], "mBar=");
    EXPECT_EQ(st->MainKey[18], "mFILTER=");
    EXPECT_TRUE(st->MainKey[19].empty());
    EXPECT_EQ(st->CamNo, 1);
    EXPECT_EQ(st->ScnNo[0], 1);
    EXPECT_EQ(st->ScnNo[8], 1);
    EXPECT_EQ(st->MainData[kIris][1][0], " 2");
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_EQ(st->ScnEventEnable, 1);
    EXPECT_EQ(st->CommSpeed, "9600");
    EXPECT_EQ(st->AckCheck, 0);
    EXPECT_EQ(st->IdCont, 0);
}

TEST(Startup, SetAckContModes)
{
    auto st = makeStore();
    initialiseStore(*st);
    Controls off;
    SetAckCont(*st, off, 1);
    EXPECT_EQ(off.ackTimers, 0);
    EXPECT_EQ(off.readAll, 0);
    EXPECT_EQ(off.filterLabel, 0);
    EXPECT_EQ(off.tallyFrame, 0);

    Controls on;
    SetAckCont(*st, on, 0);  // no tally in the camera's type: frame left as it is
    EXPECT_EQ(on.ackTimers, 1);
    EXPECT_EQ(on.readAll, 1);
    EXPECT_EQ(on.filterLabel, 1);
    EXPECT_EQ(on.tallyFrame, -1);

    st->CamInfo[1][3] = " 1";
    st->FormCtlTally[1] = 1;
    SetAckCont(*st, on, 0);
    EXPECT_EQ(on.tallyFrame, 1);

    Controls other;
    SetAckCont(*st, other, 2);
    EXPECT_EQ(other.ackTimers, -1);
}

TEST(Startup, SetIdContAndAbout)
{
    auto st = makeStore();
    Controls c;
    st->IdCont = 1;
    SetIDCont(*st, c);
    EXPECT_EQ(c.idChecked, 1);
    st->IdCont = 0;
    SetIDCont(*st, c);
    EXPECT_EQ(c.idChecked, 0);
    st->IdCont = 5;
    c.idChecked = -1;
    SetIDCont(*st, c);
    EXPECT_EQ(c.idChecked, -1);

    EXPECT_EQ(portSettings("19200"), "19200,N,8,1");
    EXPECT_EQ(aboutText("9600", "COM1", "Dec 18 2026"), std::string("Studio Camera Control ") +
                                                            kVersion +
                                                            "\r       9600bps COM1\rDec 18 2026");
}
