// The fault suite: the real main window on its real serial port, a
// pseudo-terminal served by the camsim command, with the faults a studio line
// has: NAK on every packet for a while, corrupted replies, a silent camera,
// the far end vanishing in the middle of a read all, 300 commands at once, and
// noise with stray 02 bytes between frames while the cameras' bytes come one
// write at a time. Each case counts what left and arrived against what the rules
// say, and the boxes the operator saw, which an operator of the test answers as
// they open.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testwindow.h"
#include "bulk/bulk.h"
#include "link/link.h"
#include "support/linetimers.h"

#if defined(__linux__)
#include <csignal>
#include <unistd.h>

#include "support/camsim.h"
#define SCC_HAVE_PTY 1
#endif

using namespace scc;

namespace {

#ifdef SCC_HAVE_PTY

// Answers every box of the program as it opens, as an operator would: OK, or
// the offered discard when the case asks for it, and keeps what each said.
class Operator {
public:
    struct Box {
        std::string text, detail, alternative;
    };
    bool discard = false;
    std::vector<Box> boxes;

    Operator()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Box &b : boxes)
            out.push_back(b.text);
        return out;
    }

private:
    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            Box seen{box->text().toStdString(), box->informativeText().toStdString(), {}};
            QAbstractButton *choice = box->button(QMessageBox::Ok);
            for (QAbstractButton *b : box->buttons())
                if (b != box->button(QMessageBox::Ok)) {
                    seen.alternative = b->text().toStdString();
                    if (discard)
                        choice = b;
                }
            boxes.push_back(seen);
            if (choice)
                choice->click();
            else
                box->close();
        }
    }
    QTimer timer_;
};

class FaultLine : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        char dir[] = "/tmp/scc-faultline-XXXXXX";
        if (!::mkdtemp(dir))
            GTEST_SKIP() << "no temporary folder";
        dir_ = dir;
        link_ = dir_ + "/line";
        if (::access("/dev/ptmx", R_OK | W_OK) != 0)
            GTEST_SKIP() << "no pseudo-terminals on this machine";
    }
    void TearDown() override
    {
        window_.reset();
        camsim_.reset();
        ::unlink(link_.c_str());
        ::rmdir(dir_.c_str());
    }

    // camsim with these faults, and the program on its line with the sample
    // setup (eight typed cameras, addressing on), camera 1 selected.
    bool start(const std::vector<std::string> &faults = {})
    {
        if (!startCamsim(faults))
            return false;
        TestWindow::Options o;
        o.port = link_;
        o.typesFolder = std::string(SCC_SOURCE_DIR) + "/data/types";
        o.timers = &line_;
        window_ = std::make_unique<TestWindow>(o);
        window_->show();
        window_->openSetupFile(std::string(SCC_SOURCE_DIR) + "/data/types/demo.csd");
        // As if it had run a while: the waits idle. Nothing is on the line, so
        // the line's clock need not wait for it.
        line_.setSkip([this] { return quiet(); });
        run([] { return false; }, 600);
        line_.setSkip({});
        if (!window_->portOpen()) {
            ADD_FAILURE() << "the pseudo-terminal does not open as a serial port";
            return false;
        }
        return true;
    }
    bool startCamsim(const std::vector<std::string> &faults)
    {
        camsim_ = std::make_unique<test::Camsim>(CAMSIM_PATH);
        std::vector<std::string> options = {"--link", link_};
        options.insert(options.end(), faults.begin(), faults.end());
        // SCC_FAULTLINE_TRACE=FILE keeps camsim's trace of the line in FILE.
        const char *trace = std::getenv("SCC_FAULTLINE_TRACE");
        std::string error;
        if (!camsim_->start(options, error, trace ? trace : "")) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }
    // A camsim command, in force once this returns: camsim reads its input in
    // order, so the status report that answers after it comes after the command.
    void tell(const std::string &line)
    {
        ASSERT_TRUE(camsim_->command(line));
        EXPECT_GE(camsim_->counter("packets"), 0) << "camsim does not answer";
    }

    TestWindow &w() { return *window_; }
    const Link::Counters &counters() { return w().link().counters(); }
    bool idle() { return w().link().SendCnt() == 0 && w().link().AckTimer() == -1; }
    // Nothing to send, nothing awaited and nothing come: a tick can only count
    // its waits down.
    bool quiet()
    {
        Link &link = w().link();
        return link.SendCnt() == 0 && link.AckTimer() <= 0 && link.AnsTimer() <= 0 &&
               (!link.port() || link.port()->bytesWaiting() == 0);
    }
    // While only commands that the cameras answer with a bare ACK or NAK go out,
    // the line's clock moves on once the answer to the last packet written has
    // come (or none is awaited): the next tick reads it as it would have 40 ms
    // later. At most one tick ahead per packet written, so that bytes that are
    // no answer cannot run the acknowledge wait faster than real time; while an
    // answer is awaited and has not come, real time passes, and a slow camera
    // gets its whole second.
    void tickOnAnswers()
    {
        line_.setSkip([this, packet = -1L, until = 0L]() mutable {
            Link &link = w().link();
            const bool come = link.port() && link.port()->bytesWaiting() > 0;
            if (link.AckTimer() <= 0 && link.AnsTimer() <= 0 && !come)
                return true;
            if (link.AckTimer() <= 0 || !come)
                return false;
            if (counters().sent != packet) {
                packet = counters().sent;
                until = line_.now() + Link::kLinkTickMs;
            }
            return line_.now() < until;
        });
    }

    // The program's own event loop, until done() or ms of line time.
    bool run(const std::function<bool()> &done, int ms) { return line_.run(done, ms); }
    int readAllRequests() { return static_cast<int>(scc::readAllRequests(w().store()).size()); }
    // Both ends' counters, for a failure's message.
    std::string tally()
    {
        const Link::Counters &c = counters();
        return "program: sent " + std::to_string(c.sent) + ", repeats " +
               std::to_string(c.repeats) + ", ACK " + std::to_string(c.acks) + ", NAK " +
               std::to_string(c.naks) + ", replies " + std::to_string(c.replies) +
               ", bad replies " + std::to_string(c.badReplies) + ", ack time-outs " +
               std::to_string(c.ackTimeouts) + ", waiting " + std::to_string(w().link().SendCnt()) +
               "; camsim: packets " + std::to_string(camsim_->counter("packets")) + ", replies " +
               std::to_string(camsim_->counter("replies")) + ", repeated " +
               std::to_string(camsim_->counter("(repeated")) + ", unanswered " +
               std::to_string(camsim_->counter("unanswered"));
    }

    std::string dir_, link_;
    std::unique_ptr<test::Camsim> camsim_;
    Operator op;
    test::LineTimers line_;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(FaultLine, NakOnEveryPacketForAWhileThenNormal)
{
    if (!start())
        return;
    tickOnAnswers();
    tell("nak 15");
    for (const char *hex : {"200801FE", "200501FE", "200201EF"})
        w().sender().SendCmd(hex);
    ASSERT_TRUE(run([&] { return idle() && !op.boxes.empty(); }, 10000));
    run([] { return false; }, 300);

    // The first packet is given up after ten NAKs, in one box that names it
    // and offers to drop the two behind it; OK goes on with them.
    ASSERT_EQ(op.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_NE(op.boxes[0].detail.find("10 times"), std::string::npos) << op.boxes[0].detail;
    EXPECT_EQ(op.boxes[0].alternative, "Discard the 2 waiting commands");
    EXPECT_EQ(counters().nakLimits, 1);
    EXPECT_EQ(counters().naks, 15);
    // 10 + 6 + 1 writes: each repeat answers one NAK, nothing more.
    EXPECT_EQ(counters().sent, 17);
    EXPECT_EQ(counters().repeats, 14);
    EXPECT_EQ(counters().acks, 2);
    EXPECT_EQ(camsim_->counter("packets"), 17);
}

// Every fourth reply leaves corrupted: the program answers NAK, the camera
// sends it again (the fifth, good), and the read all gets every value once.
TEST_F(FaultLine, CorruptedRepliesAreAskedAgainAndAReadAllCompletes)
{
    if (!start({"--corrupt-every", "4"}))
        return;
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && counters().replies >= requests; }, 30000))
        << requests << " requests; " << tally();
    run([] { return false; }, 300);
    EXPECT_TRUE(op.boxes.empty()) << op.boxes[0].text;
    EXPECT_GT(counters().badReplies, 5);
    EXPECT_EQ(counters().badReplies, camsim_->counter("(repeated"));
    EXPECT_EQ(counters().replies, requests);
    EXPECT_EQ(counters().sent, requests);
    EXPECT_EQ(counters().repeats, 0);
    EXPECT_EQ(camsim_->counter("unanswered"), 0);
}

TEST_F(FaultLine, ASilentCameraCostsOneBoxWhenTheOperatorDiscards)
{
    if (!start())
        return;
    tell("silent on");
    op.discard = true;
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && !op.boxes.empty(); }, 10000));
    run([] { return false; }, 1500);  // nothing more comes of it
    ASSERT_EQ(op.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_EQ(op.boxes[0].alternative,
              "Discard the " + std::to_string(requests - 1) + " waiting commands");
    EXPECT_EQ(counters().sent, 1);
    EXPECT_EQ(counters().ackTimeouts, 1);
    EXPECT_EQ(w().link().SendCnt(), 0);

    // The camera speaks again: the next read all goes through without a box.
    tell("silent off");
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && counters().replies >= requests; }, 30000)) << tally();
    EXPECT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(counters().sent, 1 + requests);
}

TEST_F(FaultLine, TheFarEndVanishingInAReadAllIsToldOnceAndThePortWorksAgain)
{
    if (!start())
        return;
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return counters().replies >= 5; }, 15000));
    camsim_->stop(SIGKILL);
    ASSERT_TRUE(run([&] { return !op.boxes.empty(); }, 5000));
    run([] { return false; }, 1500);  // the program keeps running, and says no more

    ASSERT_EQ(op.boxes.size(), 1u) << op.boxes[1].text;
    EXPECT_EQ(op.boxes[0].text.rfind("The serial port " + link_ + " stopped working", 0), 0u)
        << op.boxes[0].text;
    EXPECT_NE(op.boxes[0].detail.find("commands waiting were dropped"), std::string::npos)
        << op.boxes[0].detail;
    EXPECT_FALSE(w().portOpen());
    EXPECT_EQ(w().link().SendCnt(), 0);
    EXPECT_EQ(counters().ackTimeouts, 0) << "no \"No Acknowledge\" for what was dropped";

    // The line is back: chosen again, the port works.
    ::unlink(link_.c_str());
    ASSERT_TRUE(startCamsim({}));
    w().choosePort(link_);
    ASSERT_TRUE(w().portOpen());
    const long before = counters().replies;
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && counters().replies >= before + requests; }, 30000));
    EXPECT_EQ(op.boxes.size(), 1u);
}

TEST_F(FaultLine, ThreeHundredCommandsAtOnceAllLeaveOnce)
{
    if (!start())
        return;
    tickOnAnswers();
    // What is checked is the queue, not the line: at 19200 bit/s (camsim
    // follows the port) each packet takes half the wire time.
    w().Speed[1]->trigger();
    const long packets = camsim_->counter("packets");
    for (int k = 0; k < 300; ++k)
        w().sender().SendCmd(k % 2 ? "200801FE" : "200800FE");
    ASSERT_TRUE(run([&] { return idle() && counters().acks >= 300; }, 30000)) << counters().acks;
    run([] { return false; }, 200);
    EXPECT_TRUE(op.boxes.empty()) << op.boxes[0].text;
    EXPECT_EQ(counters().sent, 300);
    EXPECT_EQ(counters().repeats, 0);
    EXPECT_EQ(counters().acks, 300);
    EXPECT_EQ(camsim_->counter("packets") - packets, 300);
}

// Bytes that are no frame between the frames, and the cameras' bytes one
// write at a time: skipped without a word, nothing lost, nothing asked again.
TEST_F(FaultLine, JunkBetweenSplitFramesIsSkippedAndLosesNothing)
{
    if (!start({"--junk-every", "2", "--split-writes"}))
        return;
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && counters().replies >= requests; }, 40000))
        << requests << " requests; " << tally();
    run([] { return false; }, 300);
    EXPECT_TRUE(op.boxes.empty()) << op.boxes[0].text << ": " << op.boxes[0].detail;
    EXPECT_EQ(counters().sent, requests);
    EXPECT_EQ(counters().replies, requests);
    EXPECT_EQ(counters().badReplies, 0);
}

// A stray 02 before a reply starts a frame of the bytes after it, which fails
// its checksum: the program answers NAK, the camera sends its reply again and
// the program acknowledges both copies. The second ACK, right before the next
// packet, reads to the camera as the acknowledge-off prefix of that packet, so
// that packet goes unacknowledged and unanswered: one "No Acknowledge", and
// the read all goes on with every other request answered, none sent twice.
TEST_F(FaultLine, AStrayStartByteCostsAtMostOneBoxAndNoCommandTwice)
{
    if (!start({"--split-writes"}))
        return;
    tell("noise 1");
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run(
        [&] { return idle() && counters().replies >= requests - 1 && counters().badReplies >= 1; },
        40000))
        << requests << " requests; " << tally();
    run([] { return false; }, 1500);
    EXPECT_LE(op.boxes.size(), 1u);
    for (const auto &box : op.boxes)
        EXPECT_EQ(box.text, "No Acknowledge") << box.detail;
    EXPECT_EQ(counters().badReplies, 1);
    EXPECT_EQ(counters().sent, requests);
    EXPECT_EQ(counters().repeats, 0);
    EXPECT_LE(counters().ackTimeouts, 1);
}

#else

TEST(FaultLine, NeedsPseudoTerminals) { GTEST_SKIP() << "the fault suite runs on Linux only"; }

#endif

}  // namespace
