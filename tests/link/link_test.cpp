// The link state machine, ticked by hand against a fake port and message boxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/store.h"
#include "fakes.h"
#include "link/frame.h"
#include "link/link.h"

using namespace scc;
using scc::test::FakeNotifier;
using scc::test::FakePort;

namespace {

const Bytes kAck{0x06};
const Bytes kNak{0x15};
const Bytes kGoodReply{0x02, 0x01, 0xF5, 0x09, 0xFF};
const Bytes kBadReply{0x02, 0x01, 0xF6, 0x09, 0xFF};

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class LinkTest : public ::testing::Test {
protected:
    LinkTest() : st(makeStore()), link(*st, ui)
    {
        st->AckCheck = 0;
        st->CamNo = 1;
        link.setPort(&port);
        link.setReplyHandler([this](const Bytes &frame, int length) {
            replies.push_back(frame);
            EXPECT_EQ(length, static_cast<int>(frame.size()));
            writesAtReply.push_back(port.writes.size());
            if (onReply)
                onReply();
        });
        link.setSendMonitor([this](const std::string &t) { sendMonitor = t; });
        link.setReceiveMonitor([this](const std::string &t) { recMonitor.push_back(t); });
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
    FakeNotifier ui;
    FakePort port;
    Link link;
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
    EXPECT_TRUE(ui.messages.empty());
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
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LinkTest, CorruptedReplyWithoutRepeatGivesNoAnswerAfter50Ticks)
{
    settle();
    const Bytes p1 = queue("2301");
    EXPECT_EQ(tick(kBadReply), (Writes{kNak}));
    ansTicks(Link::kAnsWait - 1);
    EXPECT_TRUE(tick().empty());
    EXPECT_TRUE(ui.messages.empty());
    ui.whileOpen = [this](const std::string &) { EXPECT_EQ(link.AnsTimer(), 0); };
    link.ansTick();
    ASSERT_EQ(ui.texts(), (std::vector<std::string>{"No Answer from Camera"}));
    EXPECT_EQ(ui.messages[0].first, Icon::Exclamation);
    EXPECT_EQ(link.AnsTimer(), -1);
    EXPECT_EQ(tick(), (Writes{p1}));
    ansTicks(100);
    EXPECT_EQ(ui.messages.size(), 1u);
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
    EXPECT_TRUE(ui.messages.empty());
    link.ackTick();
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge"}));
    EXPECT_EQ(ui.messages[0].first, Icon::Exclamation);
    EXPECT_EQ(cntWhileOpen, 2) << "the packet is dropped only after the box is closed";
    EXPECT_EQ(link.SendCnt(), 1);
    EXPECT_EQ(link.AckTimer(), -1);

    EXPECT_EQ(tick(), (Writes{p2})) << "p1 is not sent again";
    ackTicks(Link::kAckWait);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge", "No Acknowledge"}));
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(tick().empty());
    ackTicks(50);
    EXPECT_EQ(ui.messages.size(), 2u);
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
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(tick(kAck), (Writes{p2}));
    EXPECT_EQ(link.SendCnt(), 1);
}

TEST_F(LinkTest, EveryPacketLeavesWithTheCameraItWasFramedFor)
{
    std::vector<std::pair<Bytes, int>> sent;
    link.setSentHandler([&](const Bytes &packet, int camera) { sent.emplace_back(packet, camera); });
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
    ui.messages.clear();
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
        direct.setReplyHandler([&](const Bytes &, int) { ++handed; });
        direct.setReceiveMonitor([&](const std::string &) { ++shown; });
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
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LinkTest, FirstPacketWaitsForTheFirstAnswerTick)
{
    const Bytes p1 = queue("2301");
    EXPECT_TRUE(tick().empty());
    link.ackTick();
    EXPECT_TRUE(tick().empty()) << "AnsTimer is still 0";
    link.ansTick();
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LinkTest, SwitchingToDirectModeEndsTheAckWaitOfTheHead)
{
    settle();
    const Bytes p1 = queue("2301");
    tick();
    ASSERT_EQ(link.AckTimer(), Link::kAckWait);
    st->CamNo = 0;  // GROUP: direct mode, the timers of the waits stop
    const Bytes p2 = queue("2302");
    EXPECT_EQ(tick(), (Writes{p1}));
    EXPECT_EQ(tick(), (Writes{p2}));
    st->CamNo = 2;
    const Bytes p3 = queue("2303");
    // p3 leaves at once and is not taken for the packet p1 was waiting for.
    EXPECT_EQ(tick(), (Writes{p3}));
    ackTicks(Link::kAckWait - 1);
    EXPECT_EQ(tick(kAck), Writes{});
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LinkTest, FullQueueRefusesAndTellsOnce)
{
    Writes queued;
    for (int i = 0; i < Link::kQueueSize; ++i) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", i);
        queued.push_back(queue(hex));
    }
    ASSERT_EQ(link.SendCnt(), 256);
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_FALSE(link.append({0x02, 0x00, 0xFF, 0xFF}, 1));
    EXPECT_EQ(SendCmd(*st, link, ui, "2301"), FrameResult::QueueFull);
    EXPECT_FALSE(link.append({0x02, 0x00, 0xFF, 0xFF}, 1));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, Icon::Exclamation);
    EXPECT_EQ(link.droppedPackets(), 3);
    ASSERT_EQ(link.SendCnt(), 256);
    for (int i = 1; i <= 256; ++i)
        ASSERT_EQ(link.SendBuff(i), queued[i - 1]) << i;

    // The queue moves on; once it has had room, a new refusal is told again.
    settle();
    EXPECT_EQ(tick(), (Writes{queued[0]}));
    tick(kAck);
    EXPECT_EQ(link.SendCnt(), 255);
    EXPECT_TRUE(link.append({0x02, 0x00, 0xFF, 0xFF}, 1));
    EXPECT_FALSE(link.append({0x02, 0x00, 0xFF, 0xFF}, 1));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(link.droppedPackets(), 4);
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

TEST_F(LinkTest, PortTakenAwayWhileAskedOrMissing)
{
    settle();
    port.feed(kGoodReply);
    port.onPoll = [this] { link.setPort(nullptr); };
    const Bytes p1 = queue("2301");
    link.linkTick();  // the port goes while it is asked: not read, no crash
    EXPECT_EQ(port.reads, 0);
    EXPECT_EQ(link.port(), nullptr);
    EXPECT_EQ(sendMonitor, monitorText(p1)) << "the write went nowhere";
    EXPECT_TRUE(port.writes.empty());
    ackTicks(Link::kAckWait);
    EXPECT_EQ(ui.texts(), (std::vector<std::string>{"No Acknowledge"}));
}

} // namespace
