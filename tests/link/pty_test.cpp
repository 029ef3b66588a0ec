// The link over the real port: a pseudo-terminal stands in for the line, its
// master end for the camera.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/store.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/qtserialport.h"

#include "pty.h"
#ifdef SCC_HAVE_PTY
#include <poll.h>
#endif

using namespace scc;

namespace {

#ifdef SCC_HAVE_PTY

class PtyLink : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_link";
            static char *argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    void SetUp() override
    {
        if (!pty_.ok())
            pty_.open();  // a test that starts afresh has closed it
        if (!pty_.ok())
            GTEST_SKIP() << "no pseudo-terminal on this system";
        if (!port_.open(pty_.device(), 9600))
            GTEST_SKIP() << "the pseudo-terminal does not open as a serial port: "
                         << port_.errorText().toStdString();
    }
    void TearDown() override { port_.close(); }

    // Calls step and collects what the camera end receives until `want` bytes
    // have come or `done` holds; gives up after a few seconds.
    Bytes pump(std::size_t want, const std::function<void()> &step,
               const std::function<bool()> &done = {})
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            QCoreApplication::processEvents();
            pollfd pfd{pty_.master(), POLLIN, 0};
            if (::poll(&pfd, 1, 10) > 0 && (pfd.revents & POLLIN)) {
                std::uint8_t buf[512];
                const ssize_t n = ::read(pty_.master(), buf, sizeof buf);
                if (n > 0)
                    got.insert(got.end(), buf, buf + n);
            }
            if (got.size() >= want && (!done || done()))
                break;
        }
        return got;
    }
    void cameraSends(const Bytes &bytes)
    {
        ASSERT_EQ(::write(pty_.master(), bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }

    test::Pty pty_;
    QtSerialPort port_;
};

TEST_F(PtyLink, PacketArrivesByteExactAndReplyIsHandedOnAndAcknowledged)
{
    auto st = makeStore();
    st->AckCheck = 0;
    st->CamNo = 1;
    test::RecordingNotifier ui;
    Link link(*st, ui);
    link.setPort(&port_);
    std::vector<Bytes> replies;
    test::LinkCalls calls(link);
    calls.reply = [&](const Bytes &frame, int) { replies.push_back(frame); };
    link.ackTick();
    link.ansTick();

    // Bytes a terminal would like to translate or act on: LF, CR, XON, XOFF,
    // ^C, ^Z, DEL, 00 and FF.
    ASSERT_EQ(SendCmd(*st, link, ui, "0A0D1113FF00037F1A"), FrameResult::Ok);
    const Bytes packet = link.SendBuff(1);
    const Bytes sent = pump(packet.size(), [&] { link.linkTick(); });
    EXPECT_EQ(sent, packet);

    // The camera acknowledges and replies with a frame of the same kind.
    const Bytes reply{0x02, 0x03, 0x0D, 0x0A, 0x11, 0xD4, 0xFF};
    ASSERT_FALSE(SumCheck(reply));
    cameraSends(Bytes{ACK});
    cameraSends(reply);
    const Bytes answer = pump(
        1, [&] { link.linkTick(); }, [&] { return !replies.empty(); });
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], reply);
    EXPECT_EQ(answer, Bytes{ACK});
    EXPECT_EQ(link.SendCnt(), 0);
    EXPECT_TRUE(ui.shown.empty());
}

// A far end that reads slowly fills the pseudo-terminal's buffer: the port's
// "try again later" is no loss, and every byte arrives once the far end reads.
TEST_F(PtyLink, AFullOutputBufferIsNotALoss)
{
    auto st = makeStore();
    st->AckCheck = 1;  // direct mode: a packet per tick, no waiting for the far end
    st->CamNo = 1;
    test::RecordingNotifier ui;
    Link link(*st, ui);
    link.setPort(&port_);
    QString lost;
    port_.setLostHandler([&](const QString &reason) { lost = reason; });
    Bytes all;
    for (int i = 0; i < 200; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", i);
        std::string hex;
        for (int k = 0; k < 255; ++k)
            hex += pair;
        ASSERT_EQ(SendCmd(*st, link, ui, hex), FrameResult::Ok);
        const Bytes &p = link.SendBuff(link.SendCnt());
        all.insert(all.end(), p.begin(), p.end());
    }
    // 52 kB written without the far end reading a byte.
    for (int i = 0; i < 200; ++i)
        link.linkTick();
    EXPECT_TRUE(lost.isEmpty()) << lost.toStdString();
    EXPECT_TRUE(port_.isOpen());
    EXPECT_EQ(link.SendCnt(), 0);
    const Bytes got = pump(all.size(), [] {});
    EXPECT_EQ(got.size(), all.size());
    EXPECT_TRUE(got == all) << "bytes lost or out of order";
    EXPECT_TRUE(port_.isOpen());
}

// The far end hangs up: the next tick's read or write notices it, once, with
// the reason, and the port counts as closed.
TEST_F(PtyLink, AHangUpIsNoticedOnTheNextTick)
{
    for (const int ackCheck : {0, 1}) {
        SCOPED_TRACE(ackCheck == 0 ? "handshake: the read" : "direct: the write");
        if (ackCheck == 1) {
            TearDown();
            SetUp();
            if (IsSkipped())
                return;
        }
        auto st = makeStore();
        st->AckCheck = static_cast<std::int16_t>(ackCheck);
        st->CamNo = 1;
        test::RecordingNotifier ui;
        Link link(*st, ui);
        link.setPort(&port_);
        link.ackTick();
        link.ansTick();
        int calls = 0;
        QString reason;
        port_.setLostHandler([&](const QString &r) {
            ++calls;
            reason = r;
            link.setPort(nullptr);
        });
        if (ackCheck == 1) {
            ASSERT_EQ(SendCmd(*st, link, ui, "2301"), FrameResult::Ok);
        }
        pty_.close();
        link.linkTick();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(port_.isOpen());
        for (int i = 0; i < 5; ++i) {
            link.linkTick();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(calls, 1);
    }
}

#else

TEST(PtyLink, PacketArrivesByteExactAndReplyIsHandedOnAndAcknowledged)
{
    GTEST_SKIP() << "pseudo-terminals are tested on Linux only";
}

#endif

}  // namespace
