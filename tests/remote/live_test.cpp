// The remote control in a live show, over real loopback sockets against the
// whole program on its simulated camera line: no line a client sent is lost, a
// flood neither starves another client nor holds the operator's click for long,
// a remote mistake opens no box, the token is read whatever else waits, silent
// connections keep nobody out, a client's CALL ends with it, and the events a
// control surface lights its buttons by.
#include <gtest/gtest.h>

#include "qtapp.h"
#include "serverfixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QStandardPaths>
#include <QTimer>

#include "core/modalgate.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "panel/panel.h"
#include "remote/backlog.h"

using namespace scc;
using scc::test::Client;
using scc::test::runUntil;

namespace {

class LiveTest : public scc::test::RemoteServerTest {
protected:
    // GROUP selected, the link in direct mode ticked as fast as the event loop
    // turns: a long run of commands leaves in moments instead of 40 ms each.
    void fastLine()
    {
        w->panel().selectCamera(0);
        ticker_.setInterval(0);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { w->link().linkTick(); });
        ticker_.start();
    }

    // n lines that move M.BLK up and down by one in turn, each queueing one
    // packet; each ends in end (a shell's printf is given the two characters \n).
    static std::string levelSteps(int n, const char *end = "\n")
    {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += std::string(i % 2 == 0 ? "level M.BLK +1" : "level M.BLK -1") + end;
        return text;
    }

    int mblk() { return w->panel().level(LevelBar::Mblk); }

    QTimer ticker_;
};

// The guide's two recipes, as written: bash's /dev/tcp (write, then read the
// answers) and "nc -q 1" (its sending side closed after the input, then a
// second to read the answers); and clients that close, or reset, the whole
// connection right after writing. Each way and count is a test of its own, so
// that the seconds nc waits pass side by side.
enum class How { DevTcp, Nc, Close, Reset };

class EveryLine : public LiveTest, public ::testing::WithParamInterface<std::tuple<How, int>> {};

TEST_P(EveryLine, SentIsCarriedOut)
{
    const How how = std::get<0>(GetParam());
    const int n = std::get<1>(GetParam());
    ASSERT_FALSE(QStandardPaths::findExecutable("bash").isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable("nc").isEmpty())
        << "nc is not installed (scripts/deps installs netcat-openbsd)";
    fastLine();
    Client setter(port);
    ASSERT_TRUE(setter.connected());
    ASSERT_EQ(setter.ask("level M.BLK 40"), "OK");
    const long before = w->link().appendedPackets();
    const std::string p = std::to_string(port);
    const std::string lines = levelSteps(n, "\\n");
    QProcess shell;
    std::unique_ptr<Client> client;
    if (how == How::DevTcp)
        shell.start("bash",
                    {"-c", QString::fromStdString("exec 3<>/dev/tcp/127.0.0.1/" + p + "\n" +
                                                  "printf '" + lines + "' >&3\n" + "grep -m " +
                                                  std::to_string(n) + " -v '^\\* ' <&3")});
    else if (how == How::Nc)
        shell.start("bash", {"-c", QString::fromStdString("printf '" + lines +
                                                          "' | nc -q 1 localhost " + p)});
    if (how == How::DevTcp || how == How::Nc) {
        ASSERT_TRUE(shell.waitForStarted());
    } else {
        client = std::make_unique<Client>(port);
        ASSERT_TRUE(client->connected());
        client->send(QByteArray::fromStdString(levelSteps(n)));
        client->close(how == How::Reset);
    }
    EXPECT_TRUE(runUntil(
        [&] {
            return w->link().appendedPackets() - before == n &&
                   shell.state() == QProcess::NotRunning && server().clientCount() == 1;
        },
        20000))
        << w->link().appendedPackets() - before << " carried out";
    EXPECT_EQ(mblk(), 40 + n % 2);
    if (how == How::DevTcp || how == How::Nc) {
        // Every answer read is OK; nc reads a short input's all in its second.
        int ok = 0;
        for (const QByteArray &a : shell.readAllStandardOutput().split('\n'))
            if (!a.isEmpty() && !a.startsWith("* ")) {
                EXPECT_EQ(a, "OK");
                ++ok;
            }
        if (how == How::DevTcp || n <= 17) {
            EXPECT_EQ(ok, n);
        }
    }
    EXPECT_TRUE(w->messages().empty());
}

INSTANTIATE_TEST_SUITE_P(LiveTest, EveryLine,
                         ::testing::Combine(::testing::Values(How::DevTcp, How::Nc, How::Close,
                                                              How::Reset),
                                            ::testing::Values(1, 16, 17, 1000)),
                         [](const ::testing::TestParamInfo<std::tuple<How, int>> &info) {
                             const How how = std::get<0>(info.param);
                             const char *name = how == How::DevTcp  ? "DevTcp"
                                                : how == How::Nc    ? "Nc"
                                                : how == How::Close ? "Close"
                                                                    : "Reset";
                             return std::string(name) + std::to_string(std::get<1>(info.param));
                         });

// One client sends 1,000 commands in one write. The operator's click then
// waits behind at most about a second of the line, another client is answered
// at once, and two flooding clients are served in turn.
TEST_F(LiveTest, AFloodWaitsItsTurn)
{
    Client flood(port), other(port);
    ASSERT_TRUE(flood.connected() && other.connected());
    ASSERT_EQ(other.ask("camera 2"), "OK");
    flood.send(QByteArray::fromStdString(levelSteps(1000)));
    ASSERT_TRUE(runUntil([&] { return flood.answersSoFar() >= 30; }, 10000));

    // The click's packet is the last in the queue: what is ahead of it is the
    // remote backlog of about a second and the last command taken.
    panel().OptBar->button(1)->click();
    const int limit = RemoteBacklog::kLimitMs / RemoteBacklog::kTickMs + 2;
    EXPECT_LE(w->link().SendCnt(), limit);
    const int flooded = flood.answersSoFar();
    const std::string state = other.ask("get");
    EXPECT_NE(state.find(" BARS=ON "), std::string::npos) << state;
    EXPECT_LT(flood.answersSoFar(), 1000) << "the other client waited for the whole flood";
    EXPECT_LE(flood.answersSoFar() - flooded, limit);
    // Its own next command waits its turn beside the flood, never behind all of it.
    EXPECT_EQ(other.ask("option BARS OFF"), "OK");
    EXPECT_LT(flood.answersSoFar(), 1000);
    EXPECT_LE(w->link().SendCnt(), limit + 1);
}

// Two clients that send 200 commands each at once are answered line for line
// in turn, whichever connected first.
TEST_F(LiveTest, TwoFloodsAreServedInTurn)
{
    fastLine();
    Client a(port), b(port);
    ASSERT_TRUE(a.connected() && b.connected());
    const QByteArray many = QByteArray::fromStdString(levelSteps(200));
    b.send(many);
    a.send(many);
    ASSERT_TRUE(
        runUntil([&] { return a.answersSoFar() >= 100 || b.answersSoFar() >= 100; }, 10000));
    EXPECT_LE(std::abs(a.answersSoFar() - b.answersSoFar()), 2)
        << a.answersSoFar() << " and " << b.answersSoFar();
    EXPECT_TRUE(
        runUntil([&] { return a.answersSoFar() == 200 && b.answersSoFar() == 200; }, 10000));
}

// A command that would open a box answers ERR with the box's text and shows it
// in the status line and the link monitor; no box opens and the line goes on.
// The operator's own click keeps its box.
TEST(RemoteBoxTest, ARemoteMistakeOpensNoBoxAndTheLineGoesOn)
{
    test::ensureApplication();
    TestWindow::Options options;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.remote.enabled = true;
    options.remote.port = 0;  // any free port
    TestWindow w(options);
    w.openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
    w.show();
    ASSERT_TRUE(w.station().remote().server().isListening());

    // The operator closes every box a while after it opens.
    int boxes = 0;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                if (!box->property("seen").toBool()) {
                    box->setProperty("seen", true);
                    ++boxes;
                } else {
                    box->button(QMessageBox::Ok)->click();
                }
            }
    });
    operatorHand.start(20);

    Client c(w.station().remote().server().port()), other(w.station().remote().server().port());
    ASSERT_TRUE(c.connected() && other.connected());
    // Camera 6 is of another type than camera 2: each copy is refused.
    c.send("camera 2\ncopy 6\ncopy 6\ncopy 6\noption BARS ON\n");
    EXPECT_EQ(c.answer(), "OK");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.answer(), "ERR Different the Camera Types") << i;
    EXPECT_EQ(c.answer(), "OK");
    EXPECT_EQ(other.ask("get").rfind("camera=2 ", 0), 0u);
    EXPECT_FALSE(modalOpen());
    // The line went on: BARS ON has left for the camera.
    EXPECT_TRUE(runUntil([&] { return w.link().SendCnt() == 0; }));
    EXPECT_EQ(boxes, 0);
    EXPECT_TRUE(w.messages().empty()) << "told the remote way, not to the window";

    QLabel *status = w.StatusRemote;
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisibleTo(&w));
    const std::string shown = status->text().toStdString();
    EXPECT_EQ(shown.rfind("Remote 127.0.0.1:", 0), 0u) << shown;
    EXPECT_NE(shown.find(": Different the Camera Types"), std::string::npos) << shown;
    EXPECT_EQ(status->accessibleName(), status->text());
    const auto &monitor = w.linkMonitor().lines();
    EXPECT_EQ(std::count_if(monitor.begin(), monitor.end(),
                            [](const std::string &l) {
                                return l.find("remote 127.0.0.1:") != std::string::npos &&
                                       l.find(": ERR Different the Camera Types") !=
                                           std::string::npos;
                            }),
              3);

    // The operator's own copy to camera 6 keeps its box.
    w.panelWindow().CamCopy->click();
    w.panelWindow().Option9->button(6)->click();
    EXPECT_TRUE(runUntil([&] { return boxes == 1 && !modalOpen(); }, 8000));
    EXPECT_EQ(w.messages(), std::vector<std::string>{"Different the Camera Types"});
}

// "auth" is read and checked while every other command waits, and a token
// that arrived in time counts, whatever the clock says when it is read.
TEST_F(LiveTest, TheTokenIsCheckedWhileCommandsWait)
{
    qint64 now = 0;
    server().setClock([&] { return now; });
    listen("s3cret");
    Client a(port);
    ASSERT_TRUE(a.connected());
    ASSERT_EQ(a.ask("auth s3cret"), "OK");
    {
        // A box of the operator's is open: commands wait, the token does not.
        ModalScope box;
        a.send("camera 3\n");
        Client b(port);
        ASSERT_TRUE(b.connected());
        EXPECT_EQ(b.ask("auth s3cret"), "OK");
        EXPECT_EQ(b.ask("get").rfind("camera=1 ", 0), 0u);
        EXPECT_EQ(a.answersSoFar(), 1);
        EXPECT_EQ(w->store().CamNo, 1);
    }
    EXPECT_EQ(a.answer(), "OK");
    EXPECT_EQ(w->store().CamNo, 3);

    // The token is on its way when the deadline passes.
    Client late(port);
    ASSERT_TRUE(late.connected());
    late.send("auth s3cret\n");
    now += 10 * RemoteServer::kAuthMs;
    EXPECT_EQ(late.answer(), "OK");
    EXPECT_EQ(late.ask("camera 4"), "OK");
}

// With a token, connections that have not sent it take none of the places of
// the clients that have, and make way for a newcomer; without one, a client
// silent for the idle time gives its place up.
TEST_F(LiveTest, SilentConnectionsKeepNoClientOut)
{
    qint64 now = 0;
    server().setClock([&] { return now; });
    listen("s3cret");
    std::vector<std::unique_ptr<Client>> squatters;
    auto squat = [&] {
        for (int i = 0; i < RemoteServer::kMaxUnauthenticated; ++i) {
            squatters.push_back(std::make_unique<Client>(port));
            ASSERT_TRUE(squatters.back()->connected());
        }
    };
    std::vector<std::unique_ptr<Client>> clients;
    for (int round = 0; round < 3; ++round) {
        squat();
        // The oldest squatter makes way for the newcomer, who gets in.
        clients.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(clients.back()->connected());
        EXPECT_EQ(clients.back()->ask("auth s3cret"), "OK") << round;
        EXPECT_EQ(clients.back()->ask("camera " + std::to_string(round + 2)), "OK") << round;
        EXPECT_EQ(server().clientCount(), round + 1);
        // The squatters' time runs out: told why and dropped; the clients stay.
        now += RemoteServer::kAuthMs + 1;
        for (auto &s : squatters) {
            const auto told = s->line();
            EXPECT_TRUE(told == "ERR auth needed" || told == "ERR too many clients") << *told;
            EXPECT_TRUE(s->closed());
        }
        squatters.clear();
    }
    EXPECT_EQ(server().clientCount(), 3);
    EXPECT_EQ(w->store().CamNo, 4);

    // Idle clients are closed with a line saying why; one that spoke stays.
    now += RemoteServer::kIdleMs - 1000;
    EXPECT_EQ(clients[1]->ask("get").rfind("camera=4 ", 0), 0u);
    now += 2000;
    for (const int i : {0, 2}) {
        EXPECT_EQ(clients[i]->answer(), "ERR idle too long") << i;
        EXPECT_TRUE(clients[i]->closed()) << i;
    }
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == 1; }));
    EXPECT_EQ(clients[1]->ask("camera 5"), "OK");
}

// CALL pressed by a client is released when that client goes, unless another
// client pressed it after it or the operator holds the button.
TEST_F(LiveTest, CallEndsWithTheClientThatPressedIt)
{
    Client watcher(port);
    ASSERT_TRUE(watcher.connected());
    ASSERT_EQ(watcher.ask("camera 2"), "OK");
    auto pressed = [&] { return w->store().CallOn != 0; };
    long before = 0;
    {
        Client a(port);
        ASSERT_TRUE(a.connected());
        ASSERT_EQ(a.ask("call on"), "OK");
        ASSERT_TRUE(pressed());
        before = w->link().appendedPackets();
    }
    EXPECT_TRUE(runUntil([&] { return !pressed(); }));
    EXPECT_EQ(w->link().appendedPackets(), before + 1) << "released through the panel";

    auto b = std::make_unique<Client>(port), c = std::make_unique<Client>(port);
    ASSERT_TRUE(b->connected() && c->connected());
    ASSERT_EQ(b->ask("call on"), "OK");
    ASSERT_EQ(c->ask("call on"), "OK");
    b.reset();
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == 2; }));
    EXPECT_FALSE(runUntil([&] { return !pressed(); }, 300)) << "c pressed it after b";
    c.reset();
    EXPECT_TRUE(runUntil([&] { return !pressed(); }));

    auto d = std::make_unique<Client>(port);
    ASSERT_TRUE(d->connected());
    ASSERT_EQ(d->ask("call on"), "OK");
    emit panel().Command9->pressed();  // the operator's finger on CALL
    d.reset();
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == 1; }));
    EXPECT_FALSE(runUntil([&] { return !pressed(); }, 300)) << "the operator holds it";
    emit panel().Command9->released();
    EXPECT_FALSE(pressed());
    EXPECT_TRUE(w->messages().empty());
}

// A client's `camera 6` while the operator holds camera 1's M.BLK arrow down
// and another client's CALL is on at camera 1: the press ends and the call goes
// off at camera 1, though camera 6 has no TALLY/CALL. Camera 6 gets nothing,
// and neither the release nor the calling client's leaving sends anything
// more.
TEST_F(LiveTest, ARemoteCameraChangeEndsPressesAndCallAtTheirCamera)
{
    w->show();
    auto snapshot = [&](int c) {
        std::vector<int> all;
        for (int reg = 0; reg < 256; ++reg)
            all.insert(all.end(), {camera(c).mode(reg), camera(c).analog(reg)});
        return all;
    };
    auto idle = [&] {
        return runUntil([&] { return w->link().SendCnt() == 0 && w->link().AckTimer() == -1; });
    };
    const std::vector<int> cam6Before = snapshot(6);
    auto caller = std::make_unique<Client>(port);
    Client other(port);
    ASSERT_TRUE(caller->connected() && other.connected());
    ASSERT_EQ(caller->ask("call on"), "OK");
    QScrollBar *bar = panel().VrMblk;
    const QPoint arrow = test::scrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(idle());
    ASSERT_EQ(camera(1).mode(0x03) & 0x04, 0x04);
    const int stepped = camera(1).analog(0x2B);

    ASSERT_EQ(other.ask("camera 6"), "OK");
    ASSERT_EQ(w->store().CamNo, 6);
    EXPECT_EQ(w->store().CallOn, 0);
    runUntil([] { return false; }, 800);  // the arrow's repeat would have begun
    QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(idle());
    const long appended = w->link().appendedPackets();
    caller.reset();
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == 1; }));
    runUntil([] { return false; }, 200);
    ASSERT_TRUE(idle());

    EXPECT_EQ(camera(1).mode(0x03) & 0x04, 0) << "the call is off at camera 1";
    EXPECT_EQ(camera(1).analog(0x2B), stepped) << "one step, on camera 1";
    EXPECT_EQ(snapshot(6), cam6Before);
    EXPECT_EQ(w->link().appendedPackets(), appended);
    EXPECT_TRUE(w->messages().empty()) << w->messages().front();
}

TEST_F(LiveTest, EventsOfAutoSetupAndThePort)
{
    sim->line().setAutoDelay(0);
    camera(2).setAutoResult(0x10, 0x01);
    camera(2).setAutoResult(0x20, 0x13);
    Client c(port);
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    EXPECT_EQ(c.ask("auto white"), "OK");
    EXPECT_TRUE(c.heard("* auto white OK : COLOR TEMP.=3200K"));
    EXPECT_EQ(c.ask("auto black"), "OK");
    EXPECT_TRUE(c.heard("* auto black NG : LOW LIGHT"));

    w->choosePort("/nonexistent/tty-for-the-test");
    EXPECT_TRUE(c.heard("* port none"));
    w->choosePort("demo");
    EXPECT_TRUE(c.heard("* port demo"));
}

}  // namespace
