// Fast Link: the link in handshake mode sending each packet as soon as the
// exchange before it is complete, driven by hand with a fake port, a fake clock
// and the wake-up requests recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/store.h"
#include "linebytes.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "link/frame.h"
#include "link/link.h"

using namespace scc;
using namespace scc::test;
using scc::test::RecordingNotifier;
using scc::test::FakePort;

namespace {

using Writes = std::vector<Bytes>;
using Clock = std::chrono::steady_clock;

class FastLinkTest : public ::testing::Test {
protected:
    FastLinkTest() : st(makeStore()), link(*st, ui)
    {
        st->AckCheck = 0;
        st->CamNo = 1;
        link.setPort(&port);
        calls.reply = [this](const Bytes &frame, int) { replies.push_back(frame); };
        link.setClock([this] { return time; });
        calls.wake = [this](std::chrono::microseconds d) { wakes.push_back(d.count()); };
        link.setFastLink(true);
        link.setFastGap(0);
        link.ackTick();  // both waits idle, as in a program that has run a while
        link.ansTick();
    }

    Bytes queue(const std::string &hex)
    {
        EXPECT_EQ(SendCmd(*st, link, ui, hex), FrameResult::Ok);
        return link.SendBuff(link.SendCnt());
    }
    // What the link writes while `call` runs.
    Writes during(const std::function<void()> &call)
    {
        const std::size_t before = port.writes.size();
        call();
        return {port.writes.begin() + static_cast<long>(before), port.writes.end()};
    }
    // The bytes arrive and the port says so.
    Writes arrive(const Bytes &in)
    {
        port.feed(in);
        return during([this] { link.receive(); });
    }
    Writes tick()
    {
        return during([this] { link.linkTick(); });
    }

    std::unique_ptr<Store> st;
    RecordingNotifier ui;
    FakePort port;
    Link link;
    LinkCalls calls{link};
    Clock::time_point time{std::chrono::seconds(100)};
    std::vector<long long> wakes;  // microseconds
    std::vector<Bytes> replies;
};

TEST_F(FastLinkTest, EachPacketLeavesWhenTheExchangeBeforeItIsComplete)
{
    const Bytes set1 = queue("200801FE"), request = queue("2301"), set2 = queue("400000");
    const Bytes request2 = queue("3318");

    EXPECT_EQ(tick(), (Writes{set1}));
    EXPECT_EQ(arrive({}), Writes{}) << "nothing is sent again without an ACK";
    EXPECT_EQ(arrive(kAck), (Writes{request})) << "the ACK releases the next packet at once";
    EXPECT_EQ(arrive(kAck), Writes{}) << "an acknowledged request waits for its reply";
    EXPECT_TRUE(link.replyAwaited());
    EXPECT_EQ(tick(), Writes{}) << "nor does the tick send before the reply";
    EXPECT_EQ(arrive(kGoodReply), (Writes{kAck, set2})) << "the reply's ACK, then the next packet";
    EXPECT_EQ(replies, std::vector<Bytes>{kGoodReply});
    // An ACK and the reply in one read.
    EXPECT_EQ(arrive(kAck), (Writes{request2}));
    EXPECT_EQ(arrive(kAck + kGoodReply), (Writes{kAck}));
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_FALSE(link.replyAwaited());
    EXPECT_EQ(arrive(kAck), Writes{}) << "an ACK nobody waits for is skipped";
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(link.counters().sent, 4);
}

TEST_F(FastLinkTest, AReplySplitAcrossReadsIsCompletedByTheLaterOnes)
{
    queue("2301");
    const Bytes next = queue("200801FE");
    tick();
    EXPECT_EQ(arrive(kAck + Bytes{0x02}), Writes{});
    EXPECT_EQ(arrive({0x01, 0xF5}), Writes{});
    // Reads without new bytes do not count as the ticks a partial frame may wait.
    for (int i = 0; i < Link::kPartialFrameTicks + 5; ++i)
        EXPECT_EQ(arrive({}), Writes{});
    EXPECT_EQ(arrive({0x09, 0xFF}), (Writes{kAck, next}));
    EXPECT_EQ(replies, std::vector<Bytes>{kGoodReply});
}

TEST_F(FastLinkTest, ARequestWithoutAReplyHoldsTheNextPacketForAFewTicksOnly)
{
    queue("2301");
    const Bytes next = queue("200801FE");
    tick();
    EXPECT_EQ(arrive(kAck), Writes{});
    for (int i = 1; i < Link::kReplyWaitTicks; ++i)
        EXPECT_EQ(tick(), Writes{}) << "tick " << i;
    EXPECT_EQ(tick(), (Writes{next}));
    EXPECT_FALSE(link.replyAwaited());
    EXPECT_TRUE(ui.shown.empty());
}

// The gap runs from the last byte on the line whichever way it went: the
// camera's ACK as it is read, the program's own ACK of a reply once it has gone
// out at the line speed (10 bits a byte).
TEST_F(FastLinkTest, TheNextPacketWaitsForTheGapBehindTheLastByteEitherWay)
{
    using std::chrono::microseconds;
    struct Case {
        const char *name;
        const char *speed;
        const char *first;  // its exchange ends with the camera's bytes below
        Bytes answer;
        microseconds gapEnd;  // after the answer is read
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"camera's ACK last", "9600", "200801FE", kAck, microseconds(5000)},
        {"own ACK last, 9600", "9600", "2301", kGoodReply, microseconds(5000 + 1041)},
        {"own ACK last, 19200", "19200", "2301", kGoodReply, microseconds(5000 + 520)},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        st->CommSpeed = c.speed;
        link.setFastGap(5);
        queue(c.first);
        const Bytes next = queue("200801FE");
        tick();
        time += std::chrono::milliseconds(20);  // the packet has gone out
        if (c.answer != kAck)
            arrive(kAck);
        wakes.clear();
        const auto answered = time;
        EXPECT_EQ(arrive(c.answer), c.answer == kAck ? Writes{} : Writes{kAck})
            << "a reply is acknowledged at once";
        ASSERT_EQ(wakes.size(), 1u);
        EXPECT_EQ(wakes[0], c.gapEnd.count()) << "the gap, to the microsecond";
        // A wake or a tick inside the gap sends nothing and asks for the rest.
        time = answered + c.gapEnd - microseconds(1200);
        EXPECT_EQ(during([this] { link.wake(); }), Writes{});
        EXPECT_EQ(tick(), Writes{});
        EXPECT_EQ(wakes.back(), 1200);
        time = answered + c.gapEnd - microseconds(1);
        EXPECT_EQ(during([this] { link.wake(); }), Writes{});
        EXPECT_EQ(wakes.back(), 1);
        time = answered + c.gapEnd;
        EXPECT_EQ(during([this] { link.wake(); }), (Writes{next}));
        arrive(kAck);
        time += std::chrono::seconds(1);
    }
}

// A packet queued while the line is free asks for a wake at once (after the
// rest of the gap) and leaves on it, not on the next tick; queued while a
// packet is out it waits for the exchange as before, and one wake serves every
// packet queued before it. Without Fast Link, or in direct mode, nothing is asked.
TEST_F(FastLinkTest, APacketQueuedOnAFreeLineLeavesOnAWakeAtOnce)
{
    const Bytes first = queue("200801FE");
    const Bytes second = queue("2301");
    EXPECT_EQ(wakes, std::vector<long long>{0}) << "one wake for both, asked at once";
    EXPECT_TRUE(port.writes.empty()) << "nothing leaves inside the call that queues";
    EXPECT_EQ(during([this] { link.wake(); }), (Writes{first}));
    EXPECT_EQ(arrive(kAck), (Writes{second}));
    queue("3318");
    EXPECT_EQ(wakes.size(), 1u) << "queued while a packet is out: the exchange releases it";
    arrive(kAck);
    arrive(kGoodReply);
    arrive(kAck);
    time += std::chrono::milliseconds(50);  // every packet has gone out
    arrive(kGoodReply);
    ASSERT_EQ(link.SendCnt(), 0);

    // Within the gap behind the program's own ACK of the last reply.
    link.setFastGap(3);
    time += std::chrono::microseconds(500);
    const Bytes third = queue("200801FE");
    EXPECT_EQ(wakes.back(), 3000 + 1041 - 500)
        << "3 ms behind the ACK, which left 0.5 ms ago and took 1.04 ms";
    time += std::chrono::milliseconds(4);
    EXPECT_EQ(during([this] { link.wake(); }), (Writes{third}));
    arrive(kAck);

    // A wake not honoured (a box was open) is asked again by the next tick.
    time += std::chrono::seconds(1);
    wakes.clear();
    const Bytes fourth = queue("200801FE");
    EXPECT_EQ(wakes, std::vector<long long>{0});
    EXPECT_EQ(tick(), (Writes{fourth})) << "the tick sends what the lost wake would have";
    arrive(kAck);
    EXPECT_EQ(during([this] { link.wake(); }), Writes{}) << "a late wake sends nothing twice";
    ASSERT_EQ(link.SendCnt(), 0);

    wakes.clear();
    for (int mode = 0; mode < 3; ++mode) {
        link.setFastLink(mode != 0);
        st->AckCheck = mode == 1 ? 1 : 0;
        st->CamNo = mode == 2 ? 0 : 1;
        queue("200801FE");
        EXPECT_TRUE(wakes.empty()) << "mode " << mode;
        tick();
        if (mode == 0)
            arrive(kAck), tick();
        EXPECT_EQ(link.SendCnt(), 0) << "mode " << mode;
    }
}

// Faults on the line end as they do without Fast Link: the same writes in the
// same order, the same messages, the same queue left. Each step's bytes arrive,
// then one link tick and the given time-out ticks run.
struct Step {
    Bytes in;
    int ackTicks = 0;
    int ansTicks = 0;
};
struct FaultCase {
    const char *name;
    std::vector<std::string> commands;
    std::vector<Step> steps;
    std::vector<std::string> messages;
};

TEST(FastLinkFaults, EndAsWithoutFastLink)
{
    std::vector<Step> nakLimit(Link::kNakLimit + 1, Step{kNak});
    nakLimit.front() = Step{};
    nakLimit.push_back(Step{kAck});
    // clang-format off
    const std::vector<FaultCase> cases = {
        {"NAK repeat", {"200801FE", "2301", "400000"},
         {{}, {kNak}, {kNak}, {kAck}, {kAck + kGoodReply}, {kAck}},
         {}},
        {"ACK time-out", {"200801FE", "400000"}, {{{}, Link::kAckWait}, {}, {kAck}}, {"No Acknowledge"}},
        {"NAK limit", {"200801FE", "400000"}, nakLimit, {"No Acknowledge"}},
        {"bad reply, good repeat", {"2301", "400000"}, {{}, {kAck + kBadReply}, {kGoodReply}, {kAck}}, {}},
        {"answer time-out", {"2301", "400000"},
         {{}, {kAck + kBadReply}, {{}, 0, Link::kAnsWait}, {}, {kAck}},
         {"No Answer from Camera"}},
    };
    // clang-format on
    for (const FaultCase &c : cases) {
        Writes writes[2];
        std::vector<std::string> messages[2];
        int left[2];
        for (int fast = 0; fast < 2; ++fast) {
            auto st = makeStore();
            st->AckCheck = 0;
            st->CamNo = 1;
            RecordingNotifier ui;
            FakePort port;
            Link link(*st, ui);
            link.setPort(&port);
            link.setFastLink(fast == 1);
            link.setFastGap(0);
            link.ackTick();
            link.ansTick();
            for (const std::string &cmd : c.commands)
                SendCmd(*st, link, ui, cmd);
            for (const Step &s : c.steps) {
                port.feed(s.in);
                link.receive();
                link.linkTick();
                for (int i = 0; i < s.ackTicks; ++i)
                    link.ackTick();
                for (int i = 0; i < s.ansTicks; ++i)
                    link.ansTick();
            }
            link.linkTick();
            writes[fast] = port.writes;
            messages[fast] = ui.texts();
            left[fast] = link.SendCnt();
        }
        EXPECT_EQ(writes[1], writes[0]) << c.name;
        EXPECT_EQ(messages[1], messages[0]) << c.name;
        EXPECT_EQ(messages[1], c.messages) << c.name;
        EXPECT_EQ(left[1], left[0]) << c.name;
        EXPECT_EQ(left[1], 0) << c.name;
    }
}

TEST_F(FastLinkTest, ALostPortDropsTheQueueAndTheReplyWait)
{
    queue("2301");
    queue("200801FE");
    tick();
    arrive(kAck);
    ASSERT_TRUE(link.replyAwaited());
    link.setPort(nullptr);
    EXPECT_EQ(link.discardQueue(), 1);
    EXPECT_FALSE(link.replyAwaited());
    link.receive();
    link.wake();
    link.linkTick();
    EXPECT_EQ(port.writes.size(), 1u) << "nothing written after the loss";
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FastLinkTest, SwitchingFastLinkWithAFullQueueKeepsItsOrder)
{
    std::vector<Bytes> packets;
    for (int i = 0; i < Link::kQueueSize; ++i)
        packets.push_back(queue(i % 2 ? "2301" : "200801FE"));
    ASSERT_EQ(link.SendCnt(), Link::kQueueSize);
    link.setFastLink(false);
    EXPECT_EQ(tick(), (Writes{packets[0]}));
    link.setFastLink(true);
    EXPECT_EQ(arrive(kAck), (Writes{packets[1]})) << "on: the ACK releases the next";
    link.setFastLink(false);
    const int reads = port.reads;
    EXPECT_EQ(arrive(kAck + kGoodReply), Writes{}) << "off: the port is left to the tick";
    EXPECT_EQ(port.reads, reads);
    EXPECT_EQ(tick(), (Writes{kAck, packets[2]}));
    link.setFastGap(5);
    link.setFastLink(true);
    EXPECT_EQ(arrive(kAck), (Writes{})) << "inside the gap";
    link.setFastLink(false);
    EXPECT_EQ(during([this] { link.wake(); }), Writes{}) << "a wake-up after switching off";
    EXPECT_EQ(tick(), (Writes{packets[3]}));
    EXPECT_EQ(link.SendCnt(), Link::kQueueSize - 3);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FastLinkTest, DirectModeIsUnaffected)
{
    for (int ackCheck : {1, 0}) {
        st->AckCheck = ackCheck;
        st->CamNo = ackCheck ? 1 : 0;  // acknowledge checking off, or GROUP
        const Bytes p1 = queue("200801FE"), p2 = queue("2301");
        port.feed(kAck + kGoodReply);
        EXPECT_EQ(during([this] { link.receive(); }), Writes{});
        EXPECT_EQ(port.reads, 0) << "nothing is read in direct mode";
        EXPECT_EQ(tick(), (Writes{p1}));
        EXPECT_EQ(tick(), (Writes{p2}));
        EXPECT_EQ(tick(), Writes{});
        EXPECT_TRUE(replies.empty());
        port.incoming.clear();
    }
}

TEST(AsksForReply, ReadRequestsOnly)
{
    auto st = makeStore();
    st->CamNo = 1;
    st->CamInfo[1][1] = "7";
    struct Case {
        const char *hex;
        int ackCheck;
        int idCont;
        bool asks;
    };
    for (const Case &c : std::vector<Case>{{"2301", 0, 0, true},
                                           {"2B12", 0, 1, true},
                                           {"3318", 1, 0, true},
                                           {"3B05", 1, 1, true},
                                           {"200801FE", 0, 1, false},
                                           {"30180080", 0, 0, false},
                                           {"4010", 0, 0, false}}) {
        st->AckCheck = c.ackCheck;
        st->IdCont = c.idCont;
        Bytes packet;
        ASSERT_EQ(framePacket(*st, c.hex, packet), FrameResult::Ok) << c.hex;
        EXPECT_EQ(asksForReply(packet), c.asks)
            << c.hex << " ack " << c.ackCheck << " id " << c.idCont;
    }
    EXPECT_FALSE(asksForReply(kAck));
    EXPECT_FALSE(asksForReply(kGoodReply + Bytes{0x23}));
}

}  // namespace
