// The remote control's target over the program alone, with no window: a
// remote command takes the panel's path, and what the link later says about
// a remote command's packet goes the remote way, never to a box.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/startup.h"
#include "link/link.h"
#include "program/program.h"
#include "program/programremote.h"
#include "remote/remote.h"
#include "sim/simport.h"
#include "testdoubles.h"
#include "support/linkticks.h"

using namespace scc;

namespace {

struct TargetTest : ::testing::Test {
    TargetTest()
        : port(SimLine({"1", "2", "3", "4", "5", "6", "7", "8"})),
          program(ui, controls, nullptr, SCC_SOURCE_DIR "/data/types"),
          target(program, [this](const std::string &client, const std::string &text,
                                 bool later) { told.emplace_back(client, text, later); }),
          remote(target)
    {
        program.startUp();
        program.usePort(&port);
        program.startPanel();
        // Eight cameras of the sample types with the IDs of the simulated line.
        program.open(SCC_SOURCE_DIR "/data/types/demo.csd");
        program.panel().selectCamera(2);
        run(1000);
        session.setName("10.0.0.5:4000");
    }
    std::string ask(const std::string &line)
    {
        session.feed(line.data(), line.size());
        session.feed("\n", 1);
        return remote.next(session);
    }
    // The program's timers on the line's clock.
    void run(int ms)
    {
        for (int t = 20; t <= ms; t += 20) {
            port.line().advance(20);
            test::tickLinkAt(program.link(), t);
        }
    }

    test::RecordingNotifier ui;
    test::FakeControls controls;
    SimulatedPort port;
    Program program;
    std::vector<std::tuple<std::string, std::string, bool>> told;
    ProgramRemote target;
    Remote remote;
    RemoteSession session = remote.session();
};

TEST_F(TargetTest, ACommandTakesThePanelsPath)
{
    ASSERT_EQ(ask("option BARS ON"), "OK");
    EXPECT_EQ(program.store().MainData[kBar][2][0], " 1");
    EXPECT_EQ(program.panel().option(OptGroup::Bar), 1);
    EXPECT_EQ(program.link().SendCnt(), 1);
    run(400);
    EXPECT_EQ(program.link().SendCnt(), 0);
    EXPECT_EQ(port.line().camera(1).mode(0x08), 0x01);
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_TRUE(told.empty());
}

// The camera takes the packets but its acknowledge never comes: the remote
// command's "No Acknowledge" is told to the client's side; the operator's own
// click keeps its box.
TEST_F(TargetTest, ALaterMessageAboutARemotePacketOpensNoBox)
{
    port.line().faults().withholdAck.every = 1;
    ASSERT_EQ(ask("option BARS ON"), "OK");
    run(2000);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              std::make_tuple(std::string("10.0.0.5:4000"), std::string("No Acknowledge"), true));
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_EQ(program.link().SendCnt(), 0) << "the packet was dropped and the line went on";

    program.panel().selectOption(OptGroup::Bar, 0);  // the operator's click
    run(2000);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_EQ(told.size(), 1u);
}

// Every reply comes back broken, so the wait for a good one runs out: a read
// a client asked for is told the client's way, the operator's own request
// keeps its box, also with a client's packet waiting behind it.
TEST_F(TargetTest, NoAnswerToARemoteRequestOpensNoBox)
{
    port.line().faults().corrupt.every = 1;
    ASSERT_EQ(ask("read"), "OK");
    run(30000);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told[0], std::make_tuple(std::string("10.0.0.5:4000"),
                                       std::string("No Answer from Camera"), true));
    EXPECT_TRUE(ui.texts().empty());

    program.link().discardQueue();
    run(30000);
    const std::size_t before = told.size();
    program.sender().SendCmd("2308");  // the operator's own request
    run(200);
    // A client's command waits behind it: the head of the queue when the
    // wait runs out is the client's, the message is about the operator's.
    ASSERT_EQ(ask("option BARS ON"), "OK");
    ASSERT_EQ(program.link().SendCnt(), 1);
    run(30000);
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"No Answer from Camera"});
    EXPECT_EQ(told.size(), before);
}

// CALL a client pressed ends when the client goes, unless someone pressed it
// after the client did.
TEST_F(TargetTest, CallEndsWithItsClientUnlessPressedSince)
{
    for (const bool operatorPresses : {false, true}) {
        RemoteSession other = remote.session();
        other.feed("call on\n", 8);
        ASSERT_EQ(remote.next(other), "OK");
        ASSERT_NE(program.store().CallOn, 0);
        if (operatorPresses)
            program.panel().Command9_MouseDown();
        remote.ended(other);
        remote.settle();
        EXPECT_EQ(program.store().CallOn != 0, operatorPresses) << operatorPresses;
        program.panel().Command9_MouseUp();
    }
}

}  // namespace
