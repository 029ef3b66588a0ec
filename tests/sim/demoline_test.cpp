// The demo port in the program's own loop: the link and the reply dispatcher
// read a camera's panel settings from the simulated line and run an auto set-up,
// on the line's own clock (one link tick = 40 ms of line time).
#include <gtest/gtest.h>

#include <functional>

#include "core/startup.h"
#include "core/store.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "files/csdfile.h"
#include "link/frame.h"
#include "files/fakes.h"
#include "files/fclfiles.h"
#include "bulk/bulk.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"
#include "protocol/panelbuilders.h"
#include "program/program.h"
#include "sim/simport.h"
#include "support/linkticks.h"

using namespace scc;

namespace {

class AutoView final : public AutoMessageView {
public:
    std::string label2;
    void showWindow() override {}
    void hideWindow() override {}
    void setLabel1(const std::string &) override {}
    void setLabel2(const std::string &text) override { label2 = text; }
    void setTimerEnabled(bool) override {}
};

struct DemoLine : ::testing::Test {
    DemoLine()
        : port(SimLine({"1", "2", "3", "4", "5", "6", "7", "8"})),
          program(ui, controls, nullptr, std::string()),
          st(&program.store()),
          link(program.link()),
          sender(program.sender()),
          autoMessage(program.autoMessage()),
          dispatcher(program.dispatcher())
    {
        initialiseStore(*st);
        autoMessage.setView(&view);
        program.usePort(&port);
    }
    // Runs the program's timers for up to ms of line time, until done() holds and
    // the link and the line are idle.
    bool run(
        int ms, const std::function<bool()> &done = [] { return true; })
    {
        for (int t = 20; t <= ms; t += 20) {
            port.line().advance(20);
            test::tickLinkAt(link, t);
            if (t > Program::kAnswerTickMs && link.SendCnt() == 0 && link.AckTimer() == -1 &&
                link.AnsTimer() == -1 && !port.line().replyOutstanding() && done())
                return true;
        }
        return false;
    }
    std::string live(int key) const { return st->MainData[key][st->CamNo][0]; }

    test::RecordingNotifier ui;
    test::FakeControls controls;
    AutoView view;
    SimulatedPort port;
    Program program;
    Store *st;
    Link &link;
    LinkSender &sender;
    AutoMessage &autoMessage;
    Dispatcher &dispatcher;
};

TEST_F(DemoLine, ReadingAllPanelSettingsGivesAPlausiblePanel)
{
    for (const char *request : {"2301", "2302", "2304", "2305", "2308", "3318", "331A", "3321",
                                "3323", "332B", "332C", "332E", "3339"})
        sender.SendCmd(request);
    ASSERT_TRUE(run(10000));
    EXPECT_TRUE(ui.texts().empty());
    EXPECT_EQ(live(kBar), " 0");
    EXPECT_EQ(live(kDtl), " 0");
    EXPECT_EQ(live(kSht), " 0");
    EXPECT_EQ(live(kWhite), " 1");  // MEMORY
    EXPECT_EQ(live(kIris), " 2");   // AUTO
    EXPECT_EQ(live(kGain), "0");    // gain scheme 0: LOW at 0 dB
    EXPECT_EQ(live(kLow), " 0");
    EXPECT_EQ(live(kAMblk), " 0");
    EXPECT_EQ(live(kARGain), "-3");
    EXPECT_EQ(live(kABGain), " 3");
    EXPECT_EQ(live(kARBlk), " 2");
    EXPECT_EQ(live(kABBlk), "-2");
    EXPECT_EQ(live(kADtl), " 16");
    EXPECT_EQ(live(kAIris), " 0");  // the AUTO iris level; REMOTE's is ignored
}

TEST_F(DemoLine, RepliesHeldWhileGroupIsSelectedAreAcknowledgedWithoutConfusingTheLine)
{
    int replies = 0;
    test::LinkCalls calls(link);
    calls.reply = [&](const Bytes &, int) { ++replies; };
    // GROUP: packets leave without waiting and nothing is read, so the cameras'
    // replies wait in the port, one of them given up by its camera meanwhile.
    st->CamNo = 0;
    for (const char *request : {"2304", "2302", "2308"})
        sender.SendCmd(request);
    run(2000, [] { return false; });
    // Back to a camera: the old replies are read and acknowledged in one go,
    // then the next requests are sent and answered as usual.
    st->CamNo = 1;
    for (const char *request : {"2305", "230F"})
        sender.SendCmd(request);
    ASSERT_TRUE(run(6000, [&] { return replies == 5; }));
    EXPECT_TRUE(ui.texts().empty()) << ui.texts().front();
    EXPECT_EQ(live(kSht), " 0");
    EXPECT_EQ(live(kMonsel), " 16");
}

TEST_F(DemoLine, AutoWhiteReportsTheCamerasResult)
{
    for (int i = 0; i < 8; ++i)
        port.line().camera(i).setAutoResult(0x10, 0x13);
    autoMessage.Command8_Click();
    EXPECT_EQ(view.label2, "Now doing");
    ASSERT_TRUE(run(4000, [this] { return view.label2 != "Now doing"; }));
    EXPECT_EQ(view.label2, "NG : LOW LIGHT");
}

TEST_F(DemoLine, AReadAllOfTheLargestTypeGetsEveryAnswer)
{
    test::TempDir dir;
    dir.write("big.fcl", test::largestCameraType("BIG"));
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    st->CamInfo[1][0] = "BIG";
    files.reload();
    int replies = 0;
    test::LinkCalls calls(link);
    calls.reply = [&](const Bytes &, int) { ++replies; };
    ReadAll(*st, sender);
    ASSERT_EQ(link.SendCnt(), 257);
    ASSERT_TRUE(run(120000));
    EXPECT_EQ(replies, 257);
    EXPECT_EQ(port.line().stats().unanswered, 0);
    EXPECT_TRUE(ui.texts().empty());
}

// The operator chooses another port in the middle of a read all: what waited
// for the old line (the ACK of the packet written on it, the repeat of a reply
// that failed its check) ends without a box, and the read all goes on to the
// new line, every request after the change answered there.
TEST_F(DemoLine, APortChangeInTheMiddleOfAReadAllGivesNoBox)
{
    FclFiles files(*st, ui, std::string(SCC_SOURCE_DIR) + "/data/types");
    files.FclListSet();
    st->CamInfo[1][0] = "S20";
    files.reload();
    struct Case {
        const char *name;
        bool corrupt;  // every reply of the old line fails its check
        std::function<bool(long sent)> waiting;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ACK awaited", false, [this](long sent) { return link.AckTimer() > 0 && sent > 5; }},
        {"answer wait", true, [this](long) { return link.AnsTimer() > 0; }},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPort old(SimLine({"1", "2"})), next(SimLine({"1", "2"}));
        old.line().faults().corrupt.every = c.corrupt ? 1 : 0;
        program.usePort(&old);
        bool ended = false;
        test::LinkCalls calls(link);
        calls.bulkEnd = [&](Link::BulkKind, int) { ended = true; };
        auto step = [&](int t) {
            old.line().advance(20);
            next.line().advance(20);
            test::tickLinkAt(link, t);
        };
        int t = 20;
        for (; t <= 2000; t += 20)
            step(t);  // both waits settle
        const long requests = static_cast<long>(readAllRequests(*st).size());
        const long sentBefore = link.counters().sent;
        auto sent = [&] { return link.counters().sent - sentBefore; };
        program.readAll();
        for (; !c.waiting(sent()) && t <= 20000; t += 20)
            step(t);
        ASSERT_TRUE(c.waiting(sent()));
        const long sentOld = sent();
        program.usePort(&next);
        for (const int end = t + 60000; !(ended && !next.line().replyOutstanding()) && t <= end;
             t += 20)
            step(t);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(ui.texts().empty()) << ui.texts().front();
        EXPECT_EQ(next.line().stats().packets, requests - sentOld)
            << "what waited went on to the new port, nothing of the old sent again";
        EXPECT_EQ(next.line().stats().replies, requests - sentOld);
        EXPECT_EQ(next.line().stats().unanswered, 0);
        program.usePort(&port);
    }
}

// A read all of a sample camera type on a line that NAKs every fourth packet and
// corrupts every third reply: every request is answered in the end, and the
// monitor's counters and lines agree with what the line did.
TEST_F(DemoLine, LinkMonitorCountsAReadAllWithNaksAndCorruptedReplies)
{
    FclFiles files(*st, ui, std::string(SCC_SOURCE_DIR) + "/data/types");
    files.FclListSet();
    st->CamInfo[1][0] = "S20";
    files.reload();
    ASSERT_GE(st->slot(), 1);
    const std::size_t requests = readAllRequests(*st).size();
    ASSERT_GT(requests, 17u);

    LinkMonitor monitor(link);
    link.subscribe(&monitor);
    SimLine &line = port.line();
    line.faults().nak.every = 4;
    line.faults().corrupt.every = 3;
    ReadAll(*st, sender);
    ASSERT_TRUE(run(60000));
    EXPECT_TRUE(ui.texts().empty());

    const Link::Counters c = monitor.counters();
    EXPECT_EQ(c.replies, static_cast<long>(requests));
    EXPECT_GT(c.naks, 0);
    EXPECT_EQ(c.naks, line.stats().naks);
    EXPECT_EQ(c.repeats, c.naks) << "each NAK repeats the packet";
    EXPECT_EQ(c.sent, static_cast<long>(requests) + c.repeats);
    EXPECT_EQ(c.acks, line.stats().acks);
    EXPECT_GT(c.badReplies, 0);
    EXPECT_EQ(c.badReplies, line.stats().repeats) << "each bad reply is sent again";
    EXPECT_EQ(c.ackTimeouts + c.nakLimits + c.answerTimeouts, 0);

    auto linesWith = [&](const std::string &what) {
        long n = 0;
        for (const std::string &l : monitor.lines())
            n += l.find(what) != std::string::npos;
        return n;
    };
    EXPECT_EQ(linesWith("  TX  02 02 "), c.sent);
    EXPECT_EQ(linesWith("packet again after NAK"), c.repeats);
    EXPECT_EQ(linesWith("bad reply: "), c.badReplies);
    EXPECT_EQ(linesWith("NAK for the bad reply"), c.badReplies);
    EXPECT_EQ(linesWith("  RX  15 "), c.naks);
    EXPECT_NE(monitor.countersText().find("Packets waiting 0"), std::string::npos);
    EXPECT_NE(monitor.countersText().find("Given up after 10 NAKs 0"), std::string::npos);

    // Cleared, the counters start again; detached, the monitor sees nothing.
    monitor.clear();
    link.unsubscribe(&monitor);
    sender.SendCmd("2301");
    ASSERT_TRUE(run(5000));
    EXPECT_TRUE(monitor.lines().empty());
    EXPECT_EQ(monitor.counters().replies, 1);
}

}  // namespace

namespace {

// The sample setup gives every simulated camera its own ID and turns addressing
// on, so a command on the demo line reaches the selected camera alone.
TEST_F(DemoLine, TheSampleSetupAddressesOneCamera)
{
    ASSERT_TRUE(CsdLoad(*st, SCC_SOURCE_DIR "/data/types/demo.csd").opened);
    EXPECT_EQ(st->IdCont, 1);
    for (int c = 1; c <= kCameras; ++c)
        EXPECT_EQ(st->CamInfo[c][1], std::to_string(c)) << "camera " << c;
    st->CamNo = 3;
    SendMode(sender, "20", "08", " 1", 0, "FE");  // BARS ON
    ASSERT_TRUE(run(2000));
    EXPECT_TRUE(ui.shown.empty());
    for (int i = 0; i < kCameras; ++i)
        EXPECT_EQ(port.line().camera(i).mode(0x08) & 0x01, i == 2 ? 1 : 0) << "camera " << i + 1;
}

}  // namespace
