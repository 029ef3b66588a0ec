// The simulated camera line on its own clock: framing and handshake, register
// arithmetic, replies, addressing, auto set-up, tally, filter pulse, timing and
// the injected faults. Packets are framed by the program's own framePacket.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/store.h"
#include "link/frame.h"
#include "sim/simline.h"
#include "sim/simport.h"

using namespace scc;

namespace {

Bytes hex(const std::string &text)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The packet the program sends for cmdHex: with the acknowledge prefix when
// ackOff, addressed to id when id is not empty.
Bytes packet(const std::string &cmdHex, const std::string &id = {}, bool ackOff = false)
{
    static std::unique_ptr<Store> st = makeStore();
    st->AckCheck = ackOff ? 1 : 0;
    st->IdCont = id.empty() ? 0 : 1;
    st->CamNo = 1;
    st->CamInfo[1][1] = id;
    Bytes out;
    EXPECT_EQ(framePacket(*st, cmdHex, out), FrameResult::Ok) << cmdHex;
    return out;
}

Bytes concat(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SimLineTest : public ::testing::Test {
protected:
    SimLine line{{"1", "2", "3"}};

    // Writes the bytes, lets the line run for ms and returns what came back.
    Bytes send(const Bytes &bytes, int ms = 50)
    {
        line.write(bytes);
        line.advance(ms);
        return line.read();
    }
    // Sends a command, acknowledges whatever reply comes, returns what came back.
    Bytes command(const std::string &cmdHex, const std::string &id = {})
    {
        const Bytes got = send(packet(cmdHex, id));
        if (line.replyOutstanding())
            send(Bytes{ACK}, 10);
        return got;
    }
};

TEST_F(SimLineTest, SetsRegistersThroughTheMaskAndReadsThemBack)
{
    struct Case {
        const char *name;
        std::vector<std::string> sets;  // commands sent first, in order
        std::string request;
        std::string reply;  // data of the reply frame
    } cases[] = {
        {"white balance field keeps iris bits", {"200408F3"}, "2304", "22040A"},
        {"iris field keeps white balance bits", {"200401FC"}, "2304", "220405"},
        {"data bits outside the field are dropped", {"2008FFFE"}, "2308", "220801"},
        {"mask 00 writes the whole byte", {"200F0400"}, "230F", "220F04"},
        {"mask FF writes nothing", {"2002FFFF"}, "2302", "220200"},
        {"no mask byte writes the whole byte", {"282005"}, "2B20", "2A2005"},
        {"extended fields add up", {"281304F3", "281340BF", "281301FC"}, "2B13", "2A1345"},
        {"panel level: high byte, low byte zero", {"302B0C00"}, "332B", "322B0C00"},
        {"function item level: 16 bits, high byte first", {"30400102"}, "3340", "32400102"},
        {"short analog set zeroes the low byte", {"304012"}, "3340", "32401200"},
        {"extended analog register", {"3850FF38"}, "3B50", "3A50FF38"},
        {"call bit is kept beside tally", {"200304FB"}, "2303", "220304"},
        {"initial iris and white balance", {}, "2304", "220406"},
        {"initial monitor select is ENCR", {}, "230F", "220F10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimLine fresh({"1"});
        line = fresh;
        for (const std::string &set : c.sets)
            EXPECT_EQ(command(set), Bytes{ACK}) << set;
        const Bytes got = send(packet(c.request));
        EXPECT_EQ(got, concat(Bytes{ACK}, replyFrame(hex(c.reply))));
        EXPECT_FALSE(SumCheck(Bytes(got.begin() + 1, got.end())));
    }
}

TEST_F(SimLineTest, AnswersAReadRequestAfterItsAckAndWaitsForTheProgramsAck)
{
    // The first byte the program sees is the ACK of its packet, then the reply.
    EXPECT_EQ(send(packet("2308")), hex("060203220800D2FF"));
    EXPECT_TRUE(line.replyOutstanding());
    // A second reply waits behind the first until the program acknowledges it.
    EXPECT_EQ(send(packet("2302")), Bytes{ACK});
    EXPECT_EQ(send(Bytes{ACK}), replyFrame(hex("220200")));
    EXPECT_EQ(send(Bytes{ACK}), Bytes{});
    EXPECT_FALSE(line.replyOutstanding());
    EXPECT_EQ(line.stats().unanswered, 0);
}

TEST_F(SimLineTest, NakForABadChecksumAndNothingDone)
{
    Bytes bad = packet("200801FE");
    bad.back() ^= 0x01;
    EXPECT_EQ(send(bad), Bytes{NAK});
    EXPECT_EQ(line.camera(0).mode(0x08), 0);
    EXPECT_EQ(line.stats().badChecksums, 1);
    // The line is in step again for the next packet.
    EXPECT_EQ(send(packet("200801FE")), Bytes{ACK});
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
}

TEST_F(SimLineTest, PrefixedPacketsAreActedOnButNeitherAcknowledgedNorAnswered)
{
    EXPECT_EQ(send(packet("200801FE", {}, true)), Bytes{});
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    EXPECT_EQ(send(packet("2308", {}, true)), Bytes{});
    EXPECT_EQ(send(packet("201401FE", {}, true)), Bytes{});
    EXPECT_EQ(line.camera(0).mode(0x00) & 7, 1);  // the pulse still moves the filter
    EXPECT_EQ(send(packet("4010", {}, true), 3000), Bytes{});
    // Tally is kept quiet while the program does not listen.
    line.setTally(0, true);
    EXPECT_EQ(send({}, 50), Bytes{});
    Bytes bad = packet("200800FE", {}, true);
    bad.back() ^= 0x01;
    EXPECT_EQ(send(bad), Bytes{});
}

TEST_F(SimLineTest, A06WhileAReplyWaitsIsItsAcknowledgeEvenWithThePacketThatFollows)
{
    ASSERT_EQ(send(packet("2308")).size(), 8u);
    // The program acknowledges the reply and sends its next packet in one write.
    EXPECT_EQ(send(concat(Bytes{ACK}, packet("200801FE"))), Bytes{ACK});
    EXPECT_FALSE(line.replyOutstanding());
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    // With no reply waiting the same bytes are a packet with the prefix: no ACK.
    EXPECT_EQ(send(concat(Bytes{ACK}, packet("200800FE"))), Bytes{});
    EXPECT_EQ(line.camera(0).mode(0x08), 0);

    // The program stopped reading for a while (GROUP selected, a message open):
    // the first reply was given up and the second sent. When it reads them both
    // it acknowledges both, then sends its next packet in the same write.
    line.setReplyWait(200);
    send(packet("2304"));
    send(packet("2302"));
    line.advance(300);
    EXPECT_EQ(line.read(), replyFrame(hex("220200")));
    EXPECT_EQ(send(concat(Bytes{ACK, ACK}, packet("200801FE"))), Bytes{ACK});
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    EXPECT_FALSE(line.replyOutstanding());
    // A reply given up a minute ago is no longer answered: the 06 is a prefix.
    send(packet("2304"));
    line.advance(61000);
    EXPECT_EQ(send(concat(Bytes{ACK}, packet("200800FE"))), Bytes{});
    EXPECT_EQ(line.camera(0).mode(0x08), 0);
}

TEST_F(SimLineTest, RepliesAreRepeatedOnNakAndGivenUpWithoutAcknowledge)
{
    const Bytes reply = replyFrame(hex("220406"));
    EXPECT_EQ(send(packet("2304")), concat(Bytes{ACK}, reply));
    EXPECT_EQ(send(Bytes{NAK}), reply);
    EXPECT_EQ(send(Bytes{NAK}), reply);
    EXPECT_EQ(line.stats().repeats, 2);
    // Not acknowledged: given up after the wait; the next reply goes out then.
    line.setReplyWait(500);
    line.setTally(1, true);
    EXPECT_EQ(send({}, 150), Bytes{});
    EXPECT_EQ(send({}, 1000), replyFrame(hex("220301")));
    EXPECT_EQ(line.stats().unanswered, 1);
    // The program answers late and in order: its first ACK is for the reply
    // given up, the second for the tally report.
    send(Bytes{ACK}, 5);
    EXPECT_TRUE(line.replyOutstanding());
    send(Bytes{ACK}, 5);
    EXPECT_FALSE(line.replyOutstanding());
    // After the repeats run out the reply is dropped.
    line.setMaxRepeats(1);
    send(packet("2304"));
    EXPECT_EQ(send(Bytes{NAK}), reply);
    EXPECT_EQ(send(Bytes{NAK}), Bytes{});
    EXPECT_FALSE(line.replyOutstanding());
}

// A reply that never reached the program, or whose acknowledge the cameras did
// not hear, is owed nothing: after it the line answers every later reply's ACK
// at once instead of taking it for a late answer and falling one reply behind.
TEST_F(SimLineTest, AReplyNotHeardIsOwedNothing)
{
    struct Case {
        const char *name;
        std::function<void(SimLine &)> miss;  // the reply of 2304 goes astray
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"silent while it waits for its ACK",
         [](SimLine &l) {
             l.write(packet("2304"));
             l.advance(50);
             l.read();
             l.faults().silent = true;
             l.write(Bytes{ACK});  // unheard
         }},
        {"silent when it is due",
         [](SimLine &l) {
             l.write(packet("4000"));  // its result comes 1.5 s later
             l.advance(50);
             l.read();
             l.faults().silent = true;
         }},
        {"its bytes taken by no terminal",
         [](SimLine &l) {
             l.write(packet("2304"));
             l.advance(50);
             l.read();
             l.lost();
         }},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimLine l({"1"});
        c.miss(l);
        l.advance(3000);
        l.faults().silent = false;
        EXPECT_FALSE(l.replyOutstanding());
        for (int round = 0; round < 3; ++round) {
            l.write(packet("2302"));
            l.advance(50);
            EXPECT_EQ(l.read(), concat(Bytes{ACK}, replyFrame(hex("220200")))) << round;
            l.write(Bytes{ACK});
            l.advance(5);
            EXPECT_FALSE(l.replyOutstanding()) << "round " << round << ": its ACK was its own";
        }
        EXPECT_LE(l.stats().unanswered, 1);
    }
}

TEST_F(SimLineTest, AddressingSelectsTheCamera)
{
    struct Case {
        std::string id;  // as the program has it (cut to three, right-aligned)
        int camera;      // index that acts, -1 none
    } cases[] = {{"1", 0}, {"3", 2}, {"  3", 2}, {"9", -1}, {"A3", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        SimLine fresh({"1", "2", "3"});
        line = fresh;
        const Bytes got = send(packet("200801FE", c.id));
        EXPECT_EQ(got, c.camera < 0 ? Bytes{} : Bytes{ACK});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(line.camera(i).mode(0x08), i == c.camera ? 1 : 0) << "camera " << i;
    }
    // A four-character ID is cut to its last three characters on both sides.
    SimLine four({"234"});
    line = four;
    EXPECT_EQ(send(packet("200801FE", "1234")), Bytes{ACK});
    // A bad checksum is told only by the camera it was meant for.
    Bytes bad = packet("200801FE", "9");
    bad.back() ^= 0x01;
    EXPECT_EQ(send(bad), Bytes{});
}

TEST_F(SimLineTest, UnaddressedPacketsReachEveryCameraAndTheFirstAnswers)
{
    line.camera(0).setAnalog(0x2B, 0x0500);
    line.camera(1).setAnalog(0x2B, 0x0700);
    EXPECT_EQ(command("200801FE"), Bytes{ACK});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(line.camera(i).mode(0x08), 1);
    EXPECT_EQ(send(packet("332B")), concat(Bytes{ACK}, replyFrame(hex("322B0500"))));
    send(Bytes{ACK});
    EXPECT_EQ(send(packet("332B", "2")), concat(Bytes{ACK}, replyFrame(hex("322B0700"))));
}

TEST_F(SimLineTest, AutoSetupReportsItsResultAfterTheDelay)
{
    line.setAutoDelay(500);
    EXPECT_EQ(send(packet("4010"), 400), Bytes{ACK});
    EXPECT_EQ(send({}, 200), replyFrame(hex("401000")));
    send(Bytes{ACK});
    line.camera(0).setAutoResult(0x20, 0x13);
    EXPECT_EQ(send(packet("4020"), 600), concat(Bytes{ACK}, replyFrame(hex("402013"))));
}

TEST_F(SimLineTest, TallyFromOutsideIsReportedAndKeepsTheCallBit)
{
    command("200304FB");  // CALL held
    line.setTally(0, true);
    EXPECT_EQ(send({}), replyFrame(hex("220305")));
    EXPECT_TRUE(line.camera(0).tally());
    send(Bytes{ACK});
    line.setTally(0, false);
    EXPECT_EQ(send({}), replyFrame(hex("220304")));
    EXPECT_TRUE(line.camera(0).call());
}

TEST_F(SimLineTest, FilterPulseAdvancesOnTheRisingEdgeOnly)
{
    struct Step {
        const char *cmd;
        int position;  // filter position afterwards
        bool reported;
    } steps[] = {
        {"201401FE", 1, true},  {"201401FE", 1, false},  // still high: no edge
        {"201400FE", 1, false}, {"201401FE", 2, true},
        {"201400FE", 2, false}, {"201401FE", 0, true},  // three positions: wraps
    };
    for (const Step &s : steps) {
        const Bytes got = command(s.cmd);
        EXPECT_EQ(line.camera(0).mode(0x00) & 7, s.position) << s.cmd;
        const Bytes report = replyFrame({0x22, 0x00, static_cast<std::uint8_t>(s.position)});
        EXPECT_EQ(got, s.reported ? concat(Bytes{ACK}, report) : Bytes{ACK}) << s.cmd;
    }
}

TEST_F(SimLineTest, BytesTravelAtTheLineSpeed)
{
    // A read request of 6 bytes in, ACK and a 7-byte reply out: 14 byte times
    // plus a short turnaround, 10 bits per byte.
    for (int speed : {9600, 19200}) {
        SCOPED_TRACE(speed);
        SimLine fresh({"1"});
        line = fresh;
        line.setSpeed(speed);
        const double byteMs = 10000.0 / speed;
        line.write(packet("2308"));
        line.advanceTo(line.now() +
                       std::chrono::microseconds(static_cast<long>(6 * byteMs * 1000)));
        EXPECT_EQ(line.available(), 0u);
        line.advanceTo(line.now() +
                       std::chrono::microseconds(static_cast<long>(8 * byteMs * 1000)));
        const std::size_t partway = line.available();
        EXPECT_GT(partway, 0u);
        EXPECT_LT(partway, 8u);
        line.advance(2);
        EXPECT_EQ(line.available(), 8u);
    }
}

// A far end that writes faster than the line carries fills the input, like a
// port's transmit buffer, and loses the excess instead of queueing it for ever.
TEST_F(SimLineTest, AFloodFillsTheInputAndTheExcessIsDropped)
{
    std::vector<std::string> traced;
    line.setTrace([&traced](const SimLine::Event &e) { traced.push_back(e.what); });
    const Bytes flood(3 * SimLine::kInputBytes, 0x55);
    line.write(flood);
    EXPECT_EQ(line.stats().overrun, static_cast<long>(2 * SimLine::kInputBytes));
    line.write(Bytes(10, 0x55));
    EXPECT_EQ(line.stats().overrun, static_cast<long>(2 * SimLine::kInputBytes + 10));
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "input full, dropped"), 2);

    // Once the line has carried the bytes (about 4.3 s at 9600 bit/s) it takes
    // packets again and answers them.
    line.advance(5000);
    EXPECT_FALSE(command("2308").empty());
    EXPECT_EQ(line.stats().overrun, static_cast<long>(2 * SimLine::kInputBytes + 10));
}

TEST_F(SimLineTest, AnIncompletePacketIsDroppedAndTheNextOneServed)
{
    const Bytes full = packet("200801FE");
    EXPECT_EQ(send(Bytes(full.begin(), full.begin() + 4), 300), Bytes{});
    EXPECT_EQ(send(full), Bytes{ACK});
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    // Stray bytes between packets are skipped.
    EXPECT_EQ(send(concat(hex("FF0015"), packet("200800FE"))), Bytes{ACK});
    EXPECT_EQ(line.camera(0).mode(0x08), 0);
}

TEST_F(SimLineTest, InjectedFaults)
{
    // NAK every second packet: that packet is not acted on.
    line.faults().nak.every = 2;
    EXPECT_EQ(send(packet("200801FE")), Bytes{ACK});
    EXPECT_EQ(send(packet("200800FE")), Bytes{NAK});
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    EXPECT_EQ(send(packet("200800FE")), Bytes{ACK});
    EXPECT_EQ(line.camera(0).mode(0x08), 0);
    line.faults().nak.every = 0;

    // A corrupted reply fails the program's check; its repeat passes.
    line.faults().corrupt.once = 1;
    Bytes got = send(packet("2304"));
    ASSERT_EQ(got.size(), 8u);
    EXPECT_TRUE(SumCheck(Bytes(got.begin() + 1, got.end())));
    EXPECT_EQ(send(Bytes{NAK}), replyFrame(hex("220406")));
    send(Bytes{ACK});

    // A withheld ACK: acted on and answered all the same.
    line.faults().withholdAck.once = 1;
    EXPECT_EQ(send(packet("2308")), replyFrame(hex("220800")));
    send(Bytes{ACK});

    // Split writes: one byte per read.
    line.faults().splitWrites = true;
    line.write(packet("200801FE"));
    line.write(packet("2302"));
    line.advance(50);
    EXPECT_EQ(line.available(), 1u);
    Bytes all;
    for (Bytes b = line.read(); !b.empty(); b = line.read()) {
        EXPECT_EQ(b.size(), 1u);
        all.insert(all.end(), b.begin(), b.end());
    }
    EXPECT_EQ(all, concat(Bytes{ACK, ACK}, replyFrame(hex("220200"))));
    send(Bytes{ACK});
    line.faults().splitWrites = false;

    // Silent: nothing heard, nothing done.
    line.faults().silent = true;
    EXPECT_EQ(send(packet("200501FE")), Bytes{});
    EXPECT_EQ(line.camera(0).mode(0x05), 0);
}

TEST_F(SimLineTest, RandomFaultsAreReproducibleFromTheSeed)
{
    auto run = [](std::uint32_t seed) {
        SimLine l({"1"});
        l.setSeed(seed);
        l.faults().nak.probability = 0.3;
        std::string pattern;
        for (int i = 0; i < 60; ++i) {
            l.write(packet("200801FE"));
            l.advance(20);
            pattern += l.read() == Bytes{NAK} ? 'N' : 'A';
        }
        return pattern;
    };
    const std::string a = run(7);
    EXPECT_EQ(a, run(7));
    EXPECT_NE(a, run(8));
    const auto naks = std::count(a.begin(), a.end(), 'N');
    EXPECT_GT(naks, 5);
    EXPECT_LT(naks, 35);
}

TEST(SimulatedPort, DemoLineOfEightCamerasOnTheRealClock)
{
    SimulatedPort port;
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.name(), "demo");
    ASSERT_EQ(port.line().cameraCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(port.line().camera(i).id(), std::to_string(i + 1));
    EXPECT_EQ(port.line().speed(), 9600);
    EXPECT_TRUE(port.setSpeed(19200));
    EXPECT_EQ(port.line().speed(), 19200);

    port.write(packet("2304"));
    Bytes got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < 8 && std::chrono::steady_clock::now() < deadline) {
        if (port.bytesWaiting() > 0) {
            const Bytes b = port.readAll();
            got.insert(got.end(), b.begin(), b.end());
        }
    }
    EXPECT_EQ(got, concat(Bytes{ACK}, replyFrame(hex("220406"))));
}

}  // namespace
