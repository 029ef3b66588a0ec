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
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "testwindow.h"
#include "bulk/bulk.h"
#include "link/link.h"

#if defined(__linux__)
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pty.h"
#define SCC_HAVE_PTY 1
extern char **environ;
#endif

using namespace scc;

namespace {

#ifdef SCC_HAVE_PTY

using Clock = std::chrono::steady_clock;

// The camsim command on a pseudo-terminal reached through a fixed link path:
// faults go to its standard input, its counters come back on its error output.
class Camsim {
public:
    ~Camsim() { stop(SIGTERM); }

    bool start(const std::string &link, const std::vector<std::string> &faults, std::string &error)
    {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
            error = "no pipes";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        for (int fd : {in[1], out[0], err[0]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> args = {CAMSIM_PATH, "--pty", "--link", link};
        args.insert(args.end(), faults.begin(), faults.end());
        // SCC_FAULTLINE_TRACE=FILE keeps camsim's trace of the line in FILE.
        const char *trace = std::getenv("SCC_FAULTLINE_TRACE");
        if (trace && *trace) {
            args.push_back("--trace");
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, trace, O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, CAMSIM_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        err_ = err[0];
        fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
        if (spawned != 0) {
            pid_ = 0;
            error = "camsim does not start";
            ::close(out[0]);
            return false;
        }
        // Serving once it has printed its device.
        if (trace && *trace) {
            ::close(out[0]);
            for (const auto deadline = Clock::now() + std::chrono::seconds(5); Clock::now() < deadline;) {
                struct stat st {};
                if (::lstat(link.c_str(), &st) == 0)
                    return true;
                ::poll(nullptr, 0, 20);
            }
            error = "camsim made no link";
            return false;
        }
        const std::string first = test::readFirstLine(out[0], std::chrono::seconds(5));
        ::close(out[0]);
        if (first.find('\n') == std::string::npos) {
            error = "camsim printed no device";
            return false;
        }
        return true;
    }

    void command(const std::string &line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // A command, in force once this returns: camsim reads its input in order,
    // so the status report that answers after it comes after the command.
    void tell(const std::string &line)
    {
        command(line);
        EXPECT_GE(counter("packets"), 0) << "camsim does not answer";
    }

    // A counter of camsim's status report: "packets", "NAK", "replies",
    // "repeated", ... (-1 when it does not answer).
    long counter(const std::string &name)
    {
        std::string said;
        const auto take = [&] {
            char c[4096];
            for (ssize_t n; (n = ::read(err_, c, sizeof c)) > 0;)
                said.append(c, static_cast<std::size_t>(n));
        };
        take();  // what it said before
        said.clear();
        command("status");
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < deadline) {
            pollfd pfd{err_, POLLIN, 0};
            ::poll(&pfd, 1, 20);
            take();
            const auto at = said.rfind("packets ", 0) == 0 ? 0 : said.find("\npackets ");
            if (at == std::string::npos)
                continue;
            const auto end = said.find('\n', at + 1);
            if (end == std::string::npos)
                continue;
            const std::string report = " " + said.substr(at == 0 ? 0 : at + 1, end - at) + " ";
            const auto key = report.find(" " + name + " ");
            return key == std::string::npos ? -1 : std::atol(report.c_str() + key + name.size() + 2);
        }
        return -1;
    }

    // Ends it at once, as a pulled cable or a crashed far end does.
    void stop(int signal)
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        ::close(stdin_);
        ::close(err_);
    }

private:
    pid_t pid_ = 0;
    int stdin_ = -1;
    int err_ = -1;
};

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
        window_ = std::make_unique<TestWindow>(o);
        window_->show();
        window_->openSetupFile(std::string(SCC_SOURCE_DIR) + "/data/types/demo.csd");
        run([] { return false; }, 600);  // as if it had run a while: the waits idle
        if (!window_->portOpen()) {
            ADD_FAILURE() << "the pseudo-terminal does not open as a serial port";
            return false;
        }
        return true;
    }
    bool startCamsim(const std::vector<std::string> &faults)
    {
        camsim_ = std::make_unique<Camsim>();
        std::string error;
        if (!camsim_->start(link_, faults, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    TestWindow &w() { return *window_; }
    const Link::Counters &counters() { return w().link().counters(); }
    bool idle() { return w().link().SendCnt() == 0 && w().link().AckTimer() == -1; }

    // The program's own event loop, until done() or ms of real time.
    bool run(const std::function<bool()> &done, int ms)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            if (done())
                return true;
        }
        return false;
    }
    int readAllRequests() { return static_cast<int>(scc::readAllRequests(w().store()).size()); }
    // Both ends' counters, for a failure's message.
    std::string tally()
    {
        const Link::Counters &c = counters();
        return "program: sent " + std::to_string(c.sent) + ", repeats " + std::to_string(c.repeats) +
               ", ACK " + std::to_string(c.acks) + ", NAK " + std::to_string(c.naks) + ", replies " +
               std::to_string(c.replies) + ", bad replies " + std::to_string(c.badReplies) +
               ", ack time-outs " + std::to_string(c.ackTimeouts) + ", waiting " +
               std::to_string(w().link().SendCnt()) + "; camsim: packets " +
               std::to_string(camsim_->counter("packets")) + ", replies " +
               std::to_string(camsim_->counter("replies")) + ", repeated " +
               std::to_string(camsim_->counter("(repeated")) + ", unanswered " +
               std::to_string(camsim_->counter("unanswered"));
    }

    std::string dir_, link_;
    std::unique_ptr<Camsim> camsim_;
    Operator op;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(FaultLine, NakOnEveryPacketForAWhileThenNormal)
{
    if (!start())
        return;
    camsim_->tell("nak 15");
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
    camsim_->tell("silent on");
    op.discard = true;
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && !op.boxes.empty(); }, 10000));
    run([] { return false; }, 1500);  // nothing more comes of it
    ASSERT_EQ(op.texts(), std::vector<std::string>{"No Acknowledge"});
    EXPECT_EQ(op.boxes[0].alternative, "Discard the " + std::to_string(requests - 1) + " waiting commands");
    EXPECT_EQ(counters().sent, 1);
    EXPECT_EQ(counters().ackTimeouts, 1);
    EXPECT_EQ(w().link().SendCnt(), 0);

    // The camera speaks again: the next read all goes through without a box.
    camsim_->tell("silent off");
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
    camsim_->tell("noise 1");
    const int requests = readAllRequests();
    w().READ_Click();
    ASSERT_TRUE(run([&] { return idle() && counters().replies >= requests - 1 &&
                                 counters().badReplies >= 1; }, 40000))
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

} // namespace
