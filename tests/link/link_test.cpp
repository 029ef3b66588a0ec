// The link state machine, ticked by hand against a fake port and message boxes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/store.h"
#include "linebytes.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "link/linkstatus.h"

using namespace scc;
using namespace scc::test;
using scc::test::RecordingNotifier;
using scc::test::FakePort;

namespace {

class LinkTest : public ::testing::Test {
protected:
    LinkTest() : st(makeStore()), link(*st, ui)
    {
        st->AckCheck = 0;
        st->CamNo = 1;
        link.setPort(&port);
        calls.reply = [this](const Bytes &frame, int length) {
            replies.push_back(frame);
            EXPECT_EQ(length, static_cast<int>(frame.size()));
            writesAtReply.push_back(port.writes.size());
            if (onReply)
                onReply();
        };
        calls.written = [this](const Bytes &b) { sendMonitor = monitorText(b); };
        calls.read = [this](const Bytes &b) { recMonitor.push_back(monitorText(b)); };
    }

    // Both wait counters start at 0; one tick of each timer makes them -1, as
    // after the first 500 ms of the running program.
    void settle()
    {
        link.ackTick();
        link.ansTick();
        ASSERT_EQ(link.AckTimer(), -1);
        ASSERT_EQ(link.AnsTimer(), -1);
    }
    // The packet of command text hex for the selected camera.
    Bytes framed(const std::string &hex) const
    {
        Bytes packet;
        EXPECT_EQ(framePacket(*st, hex, packet), FrameResult::Ok);
        return packet;
    }
    // Queues command text hex; the packet is the frame for the selected camera.
    Bytes queue(const std::string &hex)
    {
        EXPECT_EQ(SendCmd(*st, link, ui, hex), FrameResult::Ok);
        return link.SendBuff(link.SendCnt());
    }
    // One link tick with `in` arriving first; returns what was written in it.
    std::vector<Bytes> tick(const Bytes &in = {})
    {
        port.feed(in);
        const std::size_t before = port.writes.size();
        link.linkTick();
        return {port.writes.begin() + static_cast<long>(before), port.writes.end()};
    }
    void ackTicks(int n)
    {
        for (int i = 0; i < n; ++i)
            link.ackTick();
    }
    void ansTicks(int n)
    {
        for (int i = 0; i < n; ++i)
            link.ansTick();
    }

    std::unique_ptr<Store> st;
    RecordingNotifier ui;
    FakePort port;
    Link link;
    LinkCalls calls{link};
    std::vector<Bytes> replies;
    std::vector<std::size_t> writesAtReply;
    std::function<void()> onReply;
    std::string sendMonitor;
    std::vector<std::string> recMonitor;
};

using Writes = std::vector<Bytes>;

TEST_F(LinkTest, OnePacketLeavesPerAcknowledge)
{
    settle();
    const Bytes p1 = queue("200801FE"), p2 = queue("2301"), p3 = queue("400000");

    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_EQ(link.AckTimer(), Link::kAckWait);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(tick().empty()) << "sent again without an ACK, tick " << i;
    EXPECT_EQ(tick(kAck), (Writes{p2}));
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(tick(kAck), (Writes{p3}));
    EXPECT_EQ(link.SendCnt(), 1);  // the last one stays until its ACK
    EXPECT_TRUE(tick(kAck).empty());
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_EQ(link.AckTimer(), -1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LinkTest, AckAndCompleteReplyInOneRead)
{
    settle();
    const Bytes p1 = queue("2308");
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_EQ(tick(kAck + kGoodReply), (Writes{kAck}));
    EXPECT_EQ(link.SendCnt(), 0);
    ASSERT_EQ(replies, (Writes{kGoodReply}));
    EXPECT_EQ(writesAtReply[0], 1u) << "the reply is handed on before its ACK is written";
    EXPECT_TRUE(link.RecBuff().empty());
    EXPECT_EQ(link.AnsTimer(), -1);
}

TEST_F(LinkTest, FramesCompletedByLaterReads)
{
    settle();
    // A reply split across ticks: nothing is consumed until it is complete.
    EXPECT_TRUE(tick({0x02, 0x02}).empty());
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(link.RecBuff(), (Bytes{0x02, 0x02}));
    EXPECT_EQ(tick({0x23, 0x01, 0xD9, 0xFF}), (Writes{kAck}));
    EXPECT_EQ(replies, (Writes{{0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF}}));

    // A lone 02 at the end of a read is kept behind the ACK before it.
    queue("2301");
    tick();
    EXPECT_TRUE(tick(kAck + Bytes{0x02}).empty());
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_EQ(link.RecBuff(), (Bytes{0x02}));
    EXPECT_EQ(tick({0x01, 0xF5, 0x09, 0xFF}), (Writes{kAck}));
    EXPECT_EQ(replies.back(), kGoodReply);

    // Several frames, ACKs and strays in one read are all handled in that tick.
    replies.clear();
    EXPECT_EQ(tick(kGoodReply + Bytes{0x00, 0x41} + kGoodReply + kBadReply),
              (Writes{kAck, kAck, kNak}));
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_TRUE(link.RecBuff().empty());
}

TEST_F(LinkTest, CorruptedReplyHoldsTheQueueUntilAGoodReply)
{
    settle();
    const Bytes p1 = queue("2308"), p2 = queue("2301");
    EXPECT_EQ(tick(), (Writes{p1}));
    // The ACK frees p1, the bad reply is answered with NAK and p2 waits.
    EXPECT_EQ(tick(kAck + kBadReply), (Writes{kNak}));
    EXPECT_EQ(link.AnsTimer(), Link::kAnsWait);
    EXPECT_TRUE(replies.empty());
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(tick().empty());
    ansTicks(10);
    // The repeat arrives good: handed on, acknowledged, and the queue goes on.
    EXPECT_EQ(tick(kGoodReply), (Writes{kAck, p2}));
    EXPECT_EQ(replies, (Writes{kGoodReply}));
    EXPECT_EQ(link.AnsTimer(), -1);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LinkTest, CorruptedReplyWithoutRepeatGivesNoAnswerAfter50Ticks)
{
    settle();
    const Bytes p1 = queue("2301");
    EXPECT_EQ(tick(kBadReply), (Writes{kNak}));
    ansTicks(Link::kAnsWait - 1);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(ui.shown.empty());
    ui.whileOpen = [this](const std::string &) { EXPECT_EQ(link.AnsTimer(), 0); };
    link.ansTick();
    ASSERT_EQ(ui.texts(), (std::vector<std::string>{"No Answer from Camera"}));
    EXPECT_EQ(ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(link.AnsTimer(), -1);
    EXPECT_EQ(tick(), (Writes{p1}));
    ansTicks(100);
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(LinkTest, NoAcknowledgeDropsEachPacketOnASilentLine)
{
    settle();
    const Bytes p1 = queue("2301"), p2 = queue("2308");
    int cntWhileOpen = -1;
    ui.whileOpen = [&](const std::string &) { cntWhileOpen = link.SendCnt(); };

    EXPECT_EQ(tick(), (Writes{p1}));
    for (int i = 0; i < Link::kAckWait - 1; ++i) {
        link.ackTick();
        EXPECT_TRUE(tick().empty());
    }
    EXPECT_TRUE(ui.shown.empty());
    link.ackTick();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge"}));
    EXPECT_EQ(ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(cntWhileOpen, 2) << "the packet is dropped only after the box is closed";
    EXPECT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.AckTimer(), -1);

    EXPECT_EQ(tick(), (Writes{p2})) << "p1 is not sent again";
    ackTicks(Link::kAckWait);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge", "No Acknowledge"}));
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(tick().empty());
    ackTicks(50);
    EXPECT_EQ(ui.shown.size(), 2u);
}

TEST_F(LinkTest, NakRepeatsTheHeadWithAFreshWait)
{
    settle();
    const Bytes p1 = queue("2301"), p2 = queue("2308");
    tick();
    ackTicks(6);
    EXPECT_EQ(tick(kNak), (Writes{p1}));
    EXPECT_EQ(link.AckTimer(), Link::kAckWait);
    ackTicks(6);
    EXPECT_EQ(tick(kNak + kNak), (Writes{p1, p1}));
    ackTicks(Link::kAckWait - 1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(tick(kAck), (Writes{p2}));
    EXPECT_EQ(link.SendCnt(), 1);
}

// Listeners add up: each is told, in the order it subscribed, and one that
// leaves (itself or another) while the link tells misses only what follows.
TEST_F(LinkTest, EverySubscribedListenerIsToldInTurn)
{
    std::vector<std::string> told;
    LinkCalls first(link), second(link);
    link.subscribe(&first);  // already there: not told twice
    first.reply = [&](const Bytes &, int) {
        told.push_back("first");
        link.unsubscribe(&second);
    };
    second.reply = [&](const Bytes &, int) { told.push_back("second"); };
    first.written = [&](const Bytes &) { told.push_back("first wrote"); };
    second.written = [&](const Bytes &) { told.push_back("second wrote"); };
    settle();
    queue("2301");
    tick();
    EXPECT_EQ(told, (std::vector<std::string>{"first wrote", "second wrote"}));
    told.clear();
    tick(kAck + kGoodReply);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "first wrote"}))
        << "the second left while the reply was told; the ACK after it is not told to it";
    EXPECT_EQ(replies.size(), 1u) << "the fixture's own listener still has it";
    first.reply = [&](const Bytes &, int) { told.push_back("first"); };
    link.subscribe(&second);
    told.clear();
    tick(kGoodReply);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "second", "first wrote", "second wrote"}));
}

TEST_F(LinkTest, EveryPacketLeavesWithTheCameraItWasFramedFor)
{
    std::vector<std::pair<Bytes, int>> sent;
    calls.sent = [&](const Bytes &packet, int camera, bool) { sent.emplace_back(packet, camera); };
    settle();
    EXPECT_EQ(link.lastSentCamera(), -1);
    const Bytes p1 = queue("2301");
    st->CamNo = 2;
    const Bytes p2 = queue("2308");
    EXPECT_EQ(link.SendFor(1), 1);
    EXPECT_EQ(link.SendFor(2), 2);

    // The camera selected when a packet leaves does not matter, only the one
    // it was framed for; a repeat on NAK is told again.
    st->CamNo = 5;
    tick();
    tick(kNak);
    EXPECT_EQ(link.lastSentCamera(), 1);
    tick(kAck);
    EXPECT_EQ(link.SendFor(1), 2) << "the tags move down with the queue";
    EXPECT_EQ(link.lastSentCamera(), 2);
    tick(kAck);
    // Direct mode (GROUP selected) tags what it sends the same way.
    st->CamNo = 3;
    const Bytes p3 = queue("2302");
    st->CamNo = 0;
    tick();
    const std::vector<std::pair<Bytes, int>> expected{{p1, 1}, {p1, 1}, {p2, 2}, {p3, 3}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(link.lastSentCamera(), 3);
    EXPECT_EQ(link.SendCnt(), 0);
}

TEST_F(LinkTest, StrayBytesAndUnawaitedAckNakAreSkipped)
{
    settle();
    // Nothing awaits an ACK: ACK and NAK are skipped like any stray byte.
    EXPECT_TRUE(tick({0x06, 0x15, 0x00, 0xFF, 0x41}).empty());
    EXPECT_TRUE(link.RecBuff().empty());
    EXPECT_EQ(link.AckTimer(), -1);

    // A packet waits behind a rejected reply (no ACK awaited): an ACK must not
    // drop it and a NAK must not send it.
    const Bytes p1 = queue("2301");
    tick(kBadReply);
    EXPECT_TRUE(tick({0x06, 0x15}).empty());
    EXPECT_EQ(link.SendCnt(), 1);

    // Strays around an awaited ACK.
    ansTicks(Link::kAnsWait);
    ui.shown.clear();
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_TRUE(tick({0x00, 0x7F, 0x80, 0x06, 0xFE}).empty());
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(link.RecBuff().empty());
    EXPECT_TRUE(replies.empty());
}

TEST_F(LinkTest, DirectModeSendsOnePerTickAndReadsNothing)
{
    struct Mode {
        const char *name;
        int ackCheck;
        int camNo;
    };
    for (const Mode m : {Mode{"ack_off", 1, 1}, Mode{"group", 0, 0}}) {
        SCOPED_TRACE(m.name);
        FakePort line;
        Link direct(*st, ui);
        direct.setPort(&line);
        int handed = 0;
        int shown = 0;
        LinkCalls directCalls(direct);
        directCalls.reply = [&](const Bytes &, int) { ++handed; };
        directCalls.read = [&](const Bytes &) { ++shown; };
        st->AckCheck = static_cast<std::int16_t>(m.ackCheck);
        st->CamNo = static_cast<std::int16_t>(m.camNo);
        Writes queued;
        for (const char *hex : {"2301", "2302", "2303", "2304", "2305"}) {
            ASSERT_EQ(SendCmd(*st, direct, ui, hex), FrameResult::Ok);
            queued.push_back(direct.SendBuff(direct.SendCnt()));
        }
        // Counters still at their start values do not hold direct mode back.
        line.feed(kAck + kGoodReply);
        for (int i = 0; i < 5; ++i) {
            direct.linkTick();
            ASSERT_EQ(line.writes.size(), static_cast<std::size_t>(i + 1));
            EXPECT_EQ(line.writes[i], queued[i]);
        }
        direct.linkTick();
        EXPECT_EQ(line.writes.size(), 5u);
        EXPECT_EQ(direct.SendCnt(), 0);
        EXPECT_EQ(line.reads, 0);
        EXPECT_EQ(line.incoming.size(), 6u) << "replies stay in the port";
        EXPECT_EQ(handed, 0);
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(direct.RecBuff().empty());
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LinkTest, FirstPacketWaitsForTheFirstAnswerTick)
{
    const Bytes p1 = queue("2301");
    EXPECT_TRUE(tick().empty());
    link.ackTick();
    EXPECT_TRUE(tick().empty()) << "AnsTimer is still 0";
    link.ansTick();
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LinkTest, SwitchingToDirectModeEndsTheAckWaitOfTheHead)
{
    settle();
    const Bytes p1 = queue("2301");
    tick();
    ASSERT_EQ(link.AckTimer(), Link::kAckWait);
    st->CamNo = 0;  // GROUP: direct mode, the timers of the waits stop
    const Bytes p2 = queue("2302");
    // p1 has been on the line once: it is done with, not written again.
    EXPECT_EQ(tick(), Writes{});
    EXPECT_EQ(tick(), (Writes{p2}));
    st->CamNo = 2;
    const Bytes p3 = queue("2303");
    // p3 leaves at once and is not taken for the packet p1 was waiting for.
    EXPECT_EQ(tick(), (Writes{p3}));
    ackTicks(Link::kAckWait - 1);
    EXPECT_EQ(tick(kAck), Writes{});
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(ui.shown.empty());
}

// Packets queued under one "Ack On"/"Ack Off" setting leave under the one in
// force when they are written: with the 06 prefix in direct mode (no camera
// acknowledges them, and nothing waits), without it in handshake mode (each
// waits for its ACK).
TEST_F(LinkTest, PacketsLeaveInTheModeInForceWhenTheyAreWritten)
{
    struct Switch {
        const char *name;
        int queuedUnder, sentUnder;
    };
    for (const Switch sw : {Switch{"off_to_on", 1, 0}, Switch{"on_to_off", 0, 1}}) {
        SCOPED_TRACE(sw.name);
        FakePort line;
        Link l(*st, ui);
        l.setPort(&line);
        l.ackTick();
        l.ansTick();
        st->AckCheck = static_cast<std::int16_t>(sw.queuedUnder);
        ASSERT_EQ(SendCmd(*st, l, ui, "2301"), FrameResult::Ok);
        ASSERT_EQ(SendCmd(*st, l, ui, "2302"), FrameResult::Ok);
        st->AckCheck = static_cast<std::int16_t>(sw.sentUnder);
        Bytes p1, p2;
        ASSERT_EQ(framePacket(*st, "2301", p1), FrameResult::Ok);
        ASSERT_EQ(framePacket(*st, "2302", p2), FrameResult::Ok);
        ASSERT_EQ(p1.front() == 0x06, sw.sentUnder != 0);
        l.linkTick();
        ASSERT_EQ(line.writes, Writes{p1});
        if (sw.sentUnder == 0) {
            EXPECT_EQ(l.AckTimer(), Link::kAckWait) << "waits for the ACK";
            l.linkTick();
            EXPECT_EQ(line.writes.size(), 1u);
            line.feed(kAck);
        } else {
            EXPECT_EQ(l.AckTimer(), -1) << "nothing to wait for";
        }
        l.linkTick();
        EXPECT_EQ(line.writes, (Writes{p1, p2}));
        if (sw.sentUnder == 0) {
            line.feed(kAck);
            l.linkTick();
        }
        for (int i = 0; i < Link::kAckWait + 1; ++i)
            l.ackTick();
        EXPECT_EQ(l.SendCnt(), 0);
    }
    EXPECT_TRUE(ui.shown.empty()) << "no false No Acknowledge";
}

TEST_F(LinkTest, WithoutAnOpenPortNothingIsWrittenAndNothingWaits)
{
    settle();
    queue("2301");
    link.setPort(nullptr);
    link.linkTick();
    EXPECT_EQ(link.AckTimer(), -1);
    ackTicks(Link::kAckWait + 1);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(link.counters().sent, 0);
    EXPECT_EQ(link.SendCnt(), 1) << "the owner drops it with its one message";
}

TEST_F(LinkTest, FullQueueIsToldOnceTheActionHasQueuedWhatFits)
{
    LinkSender sender(*st, link, ui);
    int pending = 0;
    sender.setActionHandler([&] { ++pending; });
    auto hexOf = [](int i) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", i);
        return std::string(hex);
    };
    for (int i = 0; i < Link::kQueueSize + 5; ++i)
        sender.SendCmd(hexOf(i));
    ASSERT_EQ(link.SendCnt(), Link::kQueueSize);
    EXPECT_TRUE(ui.shown.empty()) << "no box while the action is still queueing";
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(link.droppedPackets(), 5);
    for (int i = 1; i <= Link::kQueueSize; ++i) {
        Bytes expected;
        ASSERT_EQ(framePacket(*st, hexOf(i - 1), expected), FrameResult::Ok);
        ASSERT_EQ(link.SendBuff(i), expected) << i;
    }

    sender.endAction();
    ASSERT_EQ(ui.texts(), std::vector<std::string>{queueFullText()});
    EXPECT_NE(ui.texts()[0].find("(1024 packets waiting)"), std::string::npos);
    EXPECT_EQ(ui.details[0].rfind("5 commands were not queued.", 0), 0u) << ui.details[0];
    EXPECT_FALSE(ui.waited[0]) << "the box must not hold the line";

    // Another action while the queue stays full is refused and only counted.
    sender.SendCmd("2301");
    sender.endAction();
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(link.droppedPackets(), 6);

    // The queue moves on; once it has had room, a new refusal is told again.
    settle();
    tick();
    tick(kAck);
    EXPECT_EQ(link.SendCnt(), Link::kQueueSize - 1);
    sender.SendCmd("2301");
    sender.SendCmd("2302");
    sender.endAction();
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.details[1].rfind("1 command was not queued.", 0), 0u) << ui.details[1];
    EXPECT_EQ(link.SendBuff(Link::kQueueSize), framed("2301"));
}

TEST_F(LinkTest, PartialFrameIsGivenUpAfter25Ticks)
{
    settle();
    const Bytes p1 = queue("2301"), p2 = queue("2302");
    tick();
    // A stray 02 with a large length byte swallows the ACK and the reply behind it.
    tick(Bytes{0x02, 0xFF} + kAck + kGoodReply);
    int ticks = 1;
    while (link.SendCnt() == 2 && ticks < 100) {
        ASSERT_EQ(link.RecBuff().front(), 0x02);
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, Link::kPartialFrameTicks);
    // Its 02 went, FF was skipped, the ACK freed p1 and the reply was handed on.
    EXPECT_EQ(replies, (Writes{kGoodReply}));
    EXPECT_EQ(port.writes.back(), p2);
    EXPECT_TRUE(link.RecBuff().empty());

    // A frame that trickles in byte by byte within the limit is not given up.
    const Bytes frame{0x02, 0x04, 0x22, 0x08, 0x01, 0x00, 0xD0, 0xFF};
    ASSERT_FALSE(SumCheck(frame));
    for (std::size_t i = 0; i < frame.size(); ++i)
        tick({frame[i]});
    EXPECT_EQ(replies.back(), frame);
}

TEST_F(LinkTest, MonitorsShowLastWriteAndLastRead)
{
    EXPECT_EQ(monitorText({0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF}), " 02 02 23 01 D9 FF");
    EXPECT_EQ(monitorText({}), "");
    EXPECT_EQ(monitorText({0x00, 0xab}), " 00 AB");

    settle();
    queue("2301");
    tick();
    EXPECT_EQ(sendMonitor, " 02 02 23 01 D9 FF");
    tick(kAck + kGoodReply);
    EXPECT_EQ(sendMonitor, " 06");
    EXPECT_EQ(recMonitor, (std::vector<std::string>{" 06 02 01 F5 09 FF"}));
    tick();
    EXPECT_EQ(recMonitor.size(), 1u) << "a tick that reads nothing leaves the monitor";
}

TEST_F(LinkTest, NestedTicksFromAMessageDoNothing)
{
    settle();
    const Bytes p1 = queue("2301"), p2 = queue("2302");
    EXPECT_EQ(tick(), (Writes{p1}));
    std::size_t writesInBox = 0;
    ui.whileOpen = [&](const std::string &) {
        const std::size_t before = port.writes.size();
        port.feed(kAck + kNak);
        for (int i = 0; i < 30; ++i) {
            link.linkTick();
            link.ackTick();
            link.ansTick();
        }
        writesInBox += port.writes.size() - before;
    };
    ackTicks(Link::kAckWait);
    ASSERT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge"}));
    EXPECT_EQ(writesInBox, 0u);
    EXPECT_EQ(link.SendCnt(), 1) << "p1 dropped once, p2 kept";
    EXPECT_EQ(link.SendBuff(1), p2);
    EXPECT_EQ(link.AckTimer(), -1);

    // The bytes that came in meanwhile are read by the next real tick: the ACK
    // and NAK find nothing awaited, and p2 goes out.
    ui.whileOpen = nullptr;
    EXPECT_EQ(tick(), (Writes{p2}));
    EXPECT_EQ(link.SendCnt(), 1);
}

TEST_F(LinkTest, ReplyHandlerThatTicksDoesNotDispatchTwice)
{
    settle();
    bool inside = false;
    onReply = [&] {
        if (inside)
            return;  // a faulty re-entry is counted below, not repeated forever
        inside = true;
        link.linkTick();
        link.ackTick();
        inside = false;
    };
    EXPECT_EQ(tick(kGoodReply + kGoodReply), (Writes{kAck, kAck}));
    EXPECT_EQ(replies.size(), 2u);
}

// On a silent line the first time-out offers to discard what waits behind it:
// one box and one click for a whole read all.
TEST_F(LinkTest, AckTimeOutOffersToDiscardTheWaitingCommands)
{
    settle();
    for (int i = 0; i < 39; ++i)
        queue("2301");
    ui.answer = true;
    tick();
    ackTicks(Link::kAckWait);
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_EQ(ui.alternatives[0], "Discard the 38 waiting commands");
    EXPECT_EQ(ui.details[0],
              "Command 2301 for camera 1 got no acknowledge within 1 s and was given up.");
    EXPECT_EQ(link.SendCnt(), 0);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(tick().empty());
        link.ackTick();
        link.ansTick();
    }
    EXPECT_EQ(ui.shown.size(), 1u);
}

TEST_F(LinkTest, AckTimeOutWithOkDropsOnlyTheHead)
{
    settle();
    queue("2301");
    const Bytes p2 = queue("2302");
    queue("2304");
    tick();
    ackTicks(Link::kAckWait);
    EXPECT_EQ(ui.alternatives[0], "Discard the 2 waiting commands");
    EXPECT_EQ(link.SendCnt(), 2);
    EXPECT_EQ(tick(), (Writes{p2}));
    tick(kAck);
    // The last packet's time-out has nothing to discard: a plain box.
    tick();
    ackTicks(Link::kAckWait);
    ASSERT_EQ(ui.alternatives.size(), 2u);
    EXPECT_EQ(ui.alternatives[1], "");
    EXPECT_EQ(link.SendCnt(), 0);
}

TEST_F(LinkTest, AnswerTimeOutOffersToDiscardTheWaitingCommands)
{
    settle();
    queue("2301");
    queue("2302");
    ui.answer = true;
    tick(kBadReply);
    ansTicks(Link::kAnsWait);
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"No Answer from Camera"});
    EXPECT_EQ(ui.alternatives[0], "Discard the 2 waiting commands");
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_EQ(link.AnsTimer(), -1);
    EXPECT_TRUE(tick().empty());
}

TEST_F(LinkTest, HeadNakedTenTimesInARowIsGivenUp)
{
    settle();
    const Bytes p1 = queue("2301"), p2 = queue("2302");
    EXPECT_EQ(tick(), (Writes{p1}));
    for (int n = 1; n < Link::kNakLimit; ++n)
        ASSERT_EQ(tick(kNak), (Writes{p1})) << "NAK " << n;
    EXPECT_TRUE(ui.shown.empty());
    // The tenth NAK ends it like a missing acknowledge; the queue goes on.
    EXPECT_EQ(tick(kNak), (Writes{p2}));
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_EQ(
        ui.details[0],
        "Command 2301 for camera 1 was answered with NAK 10 times in a row and was given up.");
    EXPECT_EQ(ui.alternatives[0], "Discard the waiting command");
    EXPECT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.counters().nakLimits, 1);
    EXPECT_EQ(link.counters().repeats, Link::kNakLimit - 1);

    // An ACK between NAKs starts the count again: p2 takes nine NAKs and an ACK,
    // then p3 nine more, without a message.
    const Bytes p3 = queue("2303");
    for (int n = 1; n < Link::kNakLimit; ++n)
        ASSERT_EQ(tick(kNak), (Writes{p2}));
    EXPECT_EQ(tick(kAck), (Writes{p3}));
    for (int n = 1; n < Link::kNakLimit; ++n)
        ASSERT_EQ(tick(kNak), (Writes{p3}));
    tick(kAck);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(link.SendCnt(), 0);
}

// Whoever pairs replies with requests learns which sent packets the camera
// never took: one without an acknowledge, one NAKed to the limit; not one that
// was acknowledged.
TEST_F(LinkTest, APacketGivenUpIsToldOnceWithItsCamera)
{
    std::vector<std::pair<Bytes, int>> givenUp;
    calls.givenUp = [&](const Bytes &packet, int camera) { givenUp.emplace_back(packet, camera); };
    settle();
    const Bytes p1 = queue("2300");
    st->CamNo = 4;
    const Bytes p2 = queue("2301"), p3 = queue("2302");
    tick();
    ackTicks(Link::kAckWait);
    EXPECT_EQ(tick(), (Writes{p2}));
    for (int n = 1; n < Link::kNakLimit; ++n)
        ASSERT_EQ(tick(kNak), (Writes{p2}));
    EXPECT_EQ(tick(kNak), (Writes{p3}));
    tick(kAck);
    const std::vector<std::pair<Bytes, int>> expected{{p1, 1}, {p2, 4}};
    EXPECT_EQ(givenUp, expected);
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(link.SendCnt(), 0);
}

TEST_F(LinkTest, LeavingHandshakeModeEndsTheAnswerWait)
{
    settle();
    tick(kBadReply);
    ASSERT_EQ(link.AnsTimer(), Link::kAnsWait);
    st->CamNo = 0;  // a visit to GROUP
    tick();
    EXPECT_EQ(link.AnsTimer(), -1);
    st->CamNo = 1;
    const Bytes p1 = queue("2301");
    EXPECT_EQ(tick(), (Writes{p1})) << "the next packet does not wait 25 s for nothing";
    ansTicks(100);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LinkTest, NoiseDuringTheAnswerWaitDoesNotStartItAgain)
{
    settle();
    const Bytes p1 = queue("2301");
    tick(kBadReply);
    for (int i = 0; i < Link::kAnsWait - 1; ++i) {
        // A bad frame every 500 ms, each answered with NAK.
        EXPECT_EQ(tick(kBadReply), (Writes{kNak}));
        link.ansTick();
    }
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(link.AnsTimer(), 1);
    link.ansTick();  // 25 s after the first bad frame
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"No Answer from Camera"});
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_EQ(link.counters().badReplies, Link::kAnsWait);
}

TEST_F(LinkTest, DiscardingTheQueueEndsBothWaits)
{
    settle();
    queue("2301");
    queue("2302");
    tick();
    tick(kBadReply);
    ASSERT_GT(link.AckTimer(), 0);
    ASSERT_GT(link.AnsTimer(), 0);
    EXPECT_EQ(link.discardQueue(), 2);
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_EQ(link.AckTimer(), -1);
    EXPECT_EQ(link.AnsTimer(), -1);
    ackTicks(20);
    ansTicks(60);
    EXPECT_TRUE(ui.shown.empty());

    // Discarded while a time-out's box is open (the port was lost meanwhile):
    // what is queued after the box is not taken for the head that timed out.
    const Bytes p1 = queue("2301");
    tick();
    ui.whileOpen = [&](const std::string &) {
        link.discardQueue();
        queue("2303");
    };
    ackTicks(Link::kAckWait);
    EXPECT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.AckTimer(), -1);
}

TEST_F(LinkTest, BulkProgressCountsThePacketsThatLeft)
{
    settle();
    link.beginBulk(Link::BulkKind::Reading, 3);
    for (const char *hex : {"2301", "2302", "2304"})
        queue(hex);
    link.endBulk();
    queue("2308");  // not part of it
    link.beginBulk(Link::BulkKind::Sending, 3);
    queue("200801FE");
    link.endBulk();
    link.beginBulk(Link::BulkKind::Sending, 3);  // queues nothing
    link.endBulk();

    auto progress = [this] {
        const auto b = link.bulkProgress();
        return b ? statusTexts(LinkStatus{LinkStatus::Port::Demo, "", true, 0, b}).progress
                 : std::string();
    };
    EXPECT_EQ(progress(), "Reading camera 3: 0 of 3");
    tick();
    tick(kAck);
    EXPECT_EQ(progress(), "Reading camera 3: 1 of 3");
    ackTicks(Link::kAckWait);  // a packet given up has left too
    EXPECT_EQ(progress(), "Reading camera 3: 2 of 3");
    tick();
    tick(kAck);
    EXPECT_EQ(progress(), "Sending camera 3: 0 of 1");
    tick(kAck);
    tick(kAck);
    EXPECT_EQ(progress(), "");
    EXPECT_EQ(link.SendCnt(), 0);

    // A discarded transfer is over.
    link.beginBulk(Link::BulkKind::Reading, 2);
    queue("2301");
    link.endBulk();
    link.discardQueue();
    EXPECT_FALSE(link.bulkProgress());
}

TEST_F(LinkTest, MonitorRecordsEachUnitOnTheLineAsOneLine)
{
    LinkMonitor monitor(link, 6);
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 0;
    noon.tm_mday = 5;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const auto at =
        std::chrono::system_clock::from_time_t(std::mktime(&noon)) + std::chrono::milliseconds(250);
    monitor.setClock([at] { return at; });
    link.subscribe(&monitor);
    settle();
    queue("2301");
    tick();
    tick(kAck + kGoodReply + Bytes{0x00, 0x41});
    auto pad = [](std::string hex) {
        hex.resize(36, ' ');
        return hex;
    };
    const std::vector<std::string> expected = {
        "12:00:00.250  TX  " + pad("02 02 23 01 D9 FF") + "  packet, camera 1",
        "12:00:00.250  RX  " + pad("06") + "  ACK",
        "12:00:00.250  RX  " + pad("02 01 F5 09 FF") + "  reply",
        "12:00:00.250  TX  " + pad("06") + "  ACK for the reply",
        "12:00:00.250  RX  " + pad("00 41") + "  stray bytes, skipped",
    };
    EXPECT_EQ(std::vector<std::string>(monitor.lines().begin(), monitor.lines().end()), expected);
    EXPECT_EQ(monitor.counters().sent, 1);
    EXPECT_EQ(monitor.counters().acks, 1);
    EXPECT_EQ(monitor.counters().replies, 1);

    // Paused, nothing is recorded; on resume one line tells what was missed.
    monitor.setPaused(true);
    tick(kAck + kNak);
    monitor.setPaused(false);
    ASSERT_EQ(monitor.lines().size(), 6u);
    EXPECT_EQ(monitor.lines().back().substr(14),
              "--  " + pad("") + "  paused: 2 events not recorded");
    EXPECT_EQ(monitor.counters().naks, 1) << "the counters run on while paused";

    // The history keeps its last lines; the text says how many went.
    tick(kBadReply);
    EXPECT_EQ(monitor.lines().size(), 6u);
    EXPECT_EQ(monitor.recorded(), 8u);
    const std::string text = monitor.text();
    EXPECT_EQ(text.rfind("(2 earlier lines not kept)\n", 0), 0u) << text;
    EXPECT_NE(text.find("NAK for the bad reply\n"), std::string::npos);
    EXPECT_NE(text.find("Bad replies 1"), std::string::npos);

    monitor.clear();
    EXPECT_TRUE(monitor.lines().empty());
    EXPECT_EQ(monitor.counters().badReplies, 0);
}

TEST(LinkStatusLine, Texts)
{
    using P = LinkStatus::Port;
    const Link::BulkProgress reading{Link::BulkKind::Reading, 3, 12, 39};
    const Link::BulkProgress sending{Link::BulkKind::Sending, 8, 0, 255};
    struct Case {
        LinkStatus status;
        StatusTexts texts;
    };
    // clang-format off
    const Case cases[] = {
        {{P::Open, "/dev/ttyUSB0", true, 0, std::nullopt}, {"/dev/ttyUSB0", "handshake", "0 waiting", ""}},
        {{P::Demo, "demo", false, 5, std::nullopt}, {"demo", "direct", "5 waiting", ""}},
        {{P::None, "/dev/ttyS0", true, 0, std::nullopt}, {"no port", "handshake", "0 waiting", ""}},
        {{P::Lost, "COM3", true, 0, std::nullopt}, {"COM3 lost", "handshake", "0 waiting", ""}},
        {{P::Demo, "demo", true, 27, reading}, {"demo", "handshake", "27 waiting", "Reading camera 3: 12 of 39"}},
        {{P::Demo, "demo", true, 255, sending}, {"demo", "handshake", "255 waiting", "Sending camera 8: 0 of 255"}},
    };
    // clang-format on
    for (const Case &c : cases) {
        const StatusTexts t = statusTexts(c.status);
        EXPECT_EQ(t.port, c.texts.port);
        EXPECT_EQ(t.mode, c.texts.mode);
        EXPECT_EQ(t.waiting, c.texts.waiting);
        EXPECT_EQ(t.progress, c.texts.progress);
    }
}

// Another port ends what waited for the old line, without a box: the ACK of the
// packet written on it (done with, not written again), the reply awaited in
// Fast Link, the repeat of a rejected reply, a frame half read. The packets
// still waiting go on to the new port, and nothing of the old line is read.
TEST_F(LinkTest, AnotherPortEndsTheOldLinesWaitsQuietly)
{
    struct Case {
        const char *name;
        bool fast;
        Bytes before;  // what the old line answers the first packet with
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"ACK awaited", false, {}},
        {"reply awaited", true, kAck},
        {"answer wait", false, kAck + kBadReply},
        {"half a reply read", true, kAck + Bytes{0x02, 0x01}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Link line(*st, ui);
        FakePort old, next;
        std::vector<std::pair<Bytes, int>> givenUp;
        LinkCalls told(line);
        told.givenUp = [&](const Bytes &packet, int camera) {
            givenUp.emplace_back(packet, camera);
        };
        line.setPort(&old);
        line.setFastLink(c.fast);
        line.ackTick();
        line.ansTick();
        Bytes first, second;
        ASSERT_EQ(framePacket(*st, "2301", first), FrameResult::Ok);
        ASSERT_EQ(framePacket(*st, "200801FE", second), FrameResult::Ok);
        line.append(first, 1);
        line.append(second, 1);
        line.linkTick();
        old.feed(c.before);
        line.linkTick();
        ASSERT_EQ(old.writes.front(), first);

        old.feed(kAck + kGoodReply);  // never read: the old line is left
        line.setPort(&next);
        EXPECT_EQ(line.SendCnt(), 1) << "the head written on the old line is done with";
        EXPECT_TRUE(line.RecBuff().empty());
        EXPECT_EQ(givenUp.size(), c.before.empty() ? 1u : 0u)
            << "a packet left unacknowledged is owed nothing";
        for (int t = 0; t < 30 * 1000 / Link::kAckTickMs; ++t) {
            line.linkTick();
            line.ackTick();
            if (t % (Link::kAnswerTickMs / Link::kAckTickMs) == 0)
                line.ansTick();
            if (!next.writes.empty() && line.AckTimer() > 0)
                next.feed(kAck);
        }
        EXPECT_TRUE(ui.shown.empty()) << ui.texts().front();
        EXPECT_EQ(next.writes, (std::vector<Bytes>{second}));
        EXPECT_EQ(line.SendCnt(), 0);
        EXPECT_EQ(old.reads, c.before.empty() ? 0 : 1);
        ui.shown.clear();
    }
}

TEST_F(LinkTest, PortTakenAwayWhileAsked)
{
    settle();
    port.feed(kGoodReply);
    port.onPoll = [this] { link.setPort(nullptr); };
    queue("2301");
    link.linkTick();  // the port goes while it is asked: not read, no crash
    EXPECT_EQ(port.reads, 0);
    EXPECT_EQ(link.port(), nullptr);
    EXPECT_TRUE(port.writes.empty());
    EXPECT_EQ(sendMonitor, "") << "nothing is shown as sent into no port";
}

}  // namespace
