// End to end: the program's link and its real serial port talk to the simulated
// cameras over a pseudo-terminal, first in this process, then to the camsim
// command itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

#include "core/startup.h"
#include "core/store.h"
#include "testdoubles.h"
#include "linkcalls.h"
#include "files/fakes.h"
#include "files/fclfiles.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/qtserialport.h"
#include "sim/simline.h"
#include "sim/simport.h"

#if defined(__unix__)
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "sim/lineserver.h"
#include "support/camsim.h"
#include "support/linkticker.h"
#define SCC_HAVE_PTY 1
#endif

using namespace scc;

namespace {

#ifdef SCC_HAVE_PTY

void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_sim";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

// The program's side: store, link on a QtSerialPort, the replies RecCmd got.
class ProgramSide {
public:
    ProgramSide() : st(makeStore()), link(*st, ui)
    {
        initialiseStore(*st);
        calls.reply = [this](const Bytes &frame, int) { replies.push_back(frame); };
    }
    bool open(const std::string &device, std::string &error)
    {
        if (!port.open(device, 9600)) {
            error = port.errorText().toStdString();
            return false;
        }
        link.setPort(&port);
        // As if the program had run for a while: both wait counters idle.
        link.ackTick();
        link.ansTick();
        return true;
    }
    void send(const std::string &cmdHex)
    {
        EXPECT_EQ(SendCmd(*st, link, ui, cmdHex), FrameResult::Ok);
    }

    // Runs the program's timers on real time, calling serve() in between, until
    // done() holds or a few seconds have passed.
    bool runUntil(const std::function<bool()> &done, const std::function<void()> &serve = {})
    {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto tick1 = start, tick2 = start, tick3 = start;
        while (clock::now() - start < std::chrono::seconds(4)) {
            if (serve)
                serve();
            else
                ::poll(nullptr, 0, 2);
            QCoreApplication::processEvents();
            const auto now = clock::now();
            if (now - tick1 >= std::chrono::milliseconds(40)) {
                tick1 = now;
                link.linkTick();
            }
            if (now - tick2 >= std::chrono::milliseconds(100)) {
                tick2 = now;
                link.ackTick();
            }
            if (now - tick3 >= std::chrono::milliseconds(500)) {
                tick3 = now;
                link.ansTick();
            }
            if (done())
                return true;
        }
        return false;
    }
    bool idle() const
    {
        return link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1;
    }

    std::unique_ptr<Store> st;
    test::RecordingNotifier ui;
    Link link;
    test::LinkCalls calls{link};
    QtSerialPort port;
    std::vector<Bytes> replies;
};

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApp(); }

    void SetUp() override
    {
        line.setClock(steadyClock());
        std::string error;
        if (!server.openPty(error))
            GTEST_SKIP() << "no pseudo-terminal: " << error;
        if (!pc.open(server.path(), error))
            GTEST_SKIP() << "the pseudo-terminal does not open as a serial port: " << error;
    }

    bool run(const std::function<bool()> &done)
    {
        return pc.runUntil(done, [this] { ASSERT_TRUE(server.pump(2)) << server.error(); });
    }

    SimLine line{{"1", "2", "3"}};
    LineServer server{line};
    ProgramSide pc;
};

TEST_F(EndToEnd, SetCommandChangesTheRegisterAndAReadReplyReachesRecCmd)
{
    pc.send("200801FE");
    pc.send("2308");
    ASSERT_TRUE(
        run([&] { return pc.replies.size() == 1 && pc.idle() && !line.replyOutstanding(); }));
    EXPECT_EQ(line.camera(0).mode(0x08), 1);
    EXPECT_EQ(pc.replies[0], replyFrame({0x22, 0x08, 0x01}));
    EXPECT_EQ(line.stats().unanswered, 0);
    EXPECT_TRUE(pc.ui.texts().empty());
}

TEST_F(EndToEnd, AddressingSelectsTheCamera)
{
    pc.st->IdCont = 1;
    pc.st->CamInfo[2][1] = "2";
    pc.st->CamNo = 2;
    pc.send("302B0C00");
    pc.send("332B");
    ASSERT_TRUE(run([&] { return pc.replies.size() == 1 && pc.idle(); }));
    EXPECT_EQ(line.camera(1).analog(0x2B), 0x0C00);
    EXPECT_NE(line.camera(0).analog(0x2B), 0x0C00);
    EXPECT_NE(line.camera(2).analog(0x2B), 0x0C00);
    EXPECT_EQ(pc.replies[0], replyFrame({0x32, 0x2B, 0x0C, 0x00}));
    // An ID no camera has: nobody answers and the program says so.
    pc.st->CamInfo[2][1] = "9";
    pc.send("200501FE");
    ASSERT_TRUE(run([&] { return !pc.ui.texts().empty() && pc.idle(); }));
    EXPECT_EQ(pc.ui.texts(), std::vector<std::string>{"No Acknowledge"});
}

TEST_F(EndToEnd, InjectedNakAndCorruptedReplyAreRecovered)
{
    // The camera refuses the first packet: the link sends it again.
    line.faults().nak.once = 1;
    pc.send("200501FE");
    ASSERT_TRUE(run([&] { return pc.idle() && line.camera(0).mode(0x05) == 1; }));
    EXPECT_EQ(line.stats().naks, 1);
    EXPECT_EQ(line.stats().acks, 1);

    // The reply arrives corrupted: the link answers NAK, the camera repeats it,
    // and only the good copy reaches RecCmd.
    line.faults().corrupt.once = 1;
    pc.send("2305");
    pc.send("2304");
    ASSERT_TRUE(
        run([&] { return pc.replies.size() == 2 && pc.idle() && !line.replyOutstanding(); }));
    EXPECT_EQ(pc.replies[0], replyFrame({0x22, 0x05, 0x01}));
    EXPECT_EQ(pc.replies[1], replyFrame({0x22, 0x04, 0x06}));
    EXPECT_EQ(line.stats().repeats, 1);
    EXPECT_TRUE(pc.ui.texts().empty());
}

TEST_F(EndToEnd, TallyFromOutsideReachesTheProgram)
{
    line.setTally(2, true);
    ASSERT_TRUE(run([&] { return pc.replies.size() == 1 && !line.replyOutstanding(); }));
    EXPECT_EQ(pc.replies[0], replyFrame({0x22, 0x03, 0x01}));
}

// The camsim command: prints its device, serves it, ends cleanly on SIGTERM.
TEST(Camsim, ServesAPseudoTerminalAndStopsOnSigterm)
{
    ensureApp();
    char dir[] = "/tmp/camsim-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string link = std::string(dir) + "/camera-line";

    test::Camsim camsim(CAMSIM_PATH);
    std::string error;
    ASSERT_TRUE(camsim.start({"--link", link, "--ids", "7,8", "--auto-delay", "100"}, error))
        << error;
    // The first line is the device to open.
    EXPECT_EQ(camsim.device(), link);
    {
        struct stat st {};
        EXPECT_EQ(lstat(link.c_str(), &st), 0);

        ProgramSide pc;
        if (pc.open(link, error)) {
            pc.st->IdCont = 1;
            pc.st->CamInfo[1][1] = "8";
            pc.send("4010");
            EXPECT_TRUE(pc.runUntil([&] { return pc.replies.size() == 1 && pc.idle(); }));
            if (!pc.replies.empty()) {
                EXPECT_EQ(pc.replies[0], replyFrame({0x40, 0x10, 0x00}));
            }
        } else {
            ADD_FAILURE() << "cannot open " << link << ": " << error;
        }
    }

    const int status = camsim.stop(SIGTERM);
    ASSERT_NE(status, -1) << "camsim did not stop on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    struct stat st {};
    EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link is left behind";
    ::rmdir(dir);
}

// Fast Link as the program runs it: bytes handled on the port's ready-read, the
// gap on a timer, the ticks on theirs. A read all of the largest camera type gets
// every reply, and the line sees no request given up.
TEST(Camsim, AFastReadAllOfTheLargestTypeGetsEveryReply)
{
    ensureApp();
    test::Camsim sim(CAMSIM_PATH);
    std::string error;
    ASSERT_TRUE(sim.start({"--turnaround", "0"}, error)) << error;

    test::TempDir dir;
    dir.write("big.fcl", test::largestCameraType("BIG"));
    ProgramSide pc;
    FclFiles files(*pc.st, pc.ui, dir.str());
    files.FclListSet();
    pc.st->CamNo = 1;
    pc.st->CamInfo[1][0] = "BIG";
    files.reload();
    ASSERT_TRUE(pc.open(sim.device(), error)) << error;
    pc.link.setFastLink(true);
    test::LinkTicker ticker(pc.link);
    ticker.listen(pc.port);

    LinkSender sender(*pc.st, pc.link, pc.ui);
    ReadAll(*pc.st, sender);
    const int requests = pc.link.SendCnt();
    ASSERT_EQ(requests, 257);

    QEventLoop loop;
    QTimer check;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if ((pc.idle() && pc.replies.size() >= static_cast<std::size_t>(requests)) ||
            std::chrono::steady_clock::now() > deadline)
            loop.quit();
    });
    ticker.start();
    check.start(5);
    loop.exec();

    EXPECT_TRUE(pc.idle());
    EXPECT_EQ(pc.replies.size(), static_cast<std::size_t>(requests));
    EXPECT_EQ(pc.link.counters().sent, requests) << "no request sent twice";
    EXPECT_EQ(pc.link.counters().acks, requests);
    EXPECT_TRUE(pc.ui.texts().empty());
    pc.link.setPort(nullptr);
}

#else

TEST(EndToEnd, NeedsPseudoTerminals) { GTEST_SKIP() << "no pseudo-terminals on this system"; }

#endif

}  // namespace
