// The remote control over a real socket on the loopback, against the whole
// program on its simulated camera line: commands reach the camera and show on
// the panel, bad lines send nothing, every client hears the events, the token,
// the client limit, and clients that flood or babble harm no one else.
#include <gtest/gtest.h>

#include "qtapp.h"
#include "serverfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "testwindow.h"
#include "link/linkmonitor.h"
#include "app/remotecontrol.h"
#include "core/modalgate.h"
#include "link/link.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "remote/remotedialog.h"
#include "remote/remoteserver.h"
#include "sim/simport.h"

#include "pty.h"

#if defined(__linux__)
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace scc;
using scc::test::runUntil;

using scc::test::Client;
using scc::test::RemoteServerTest;

namespace {

TEST_F(RemoteServerTest, CommandReachesTheSelectedCameraAndShowsOnThePanel)
{
    // The sample setup turns addressing on: packets carry the camera's ID, so only camera 2 acts.
    ASSERT_EQ(w->store().IdCont, 1);
    camera(1).setMode(0x08, 0x00);
    camera(2).setMode(0x08, 0x00);

    Client c(port);
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.ask("camera 2"), "OK");
    EXPECT_TRUE(panel().Option9->button(2)->isChecked());
    EXPECT_EQ(c.ask("option BARS ON"), "OK");
    EXPECT_TRUE(panel().OptBar->button(1)->isChecked());
    EXPECT_EQ(w->store().MainData[kBar][2][0], " 1");
    EXPECT_TRUE(runUntil([&] { return (camera(2).mode(0x08) & 0x01) != 0; }));
    EXPECT_EQ(camera(1).mode(0x08) & 0x01, 0) << "addressed to camera 2 only";
    // ID "  2", then 02 04 20 08 01 FE and the checksum.
    EXPECT_EQ(panel().Label10->text().toStdString().rfind(" 01 20 20 32 02 04 20 08 01 FE", 0), 0u)
        << panel().Label10->text().toStdString();

    const std::string state = c.ask("get");
    EXPECT_EQ(state.rfind("camera=2 scene=1 BARS=ON ", 0), 0u) << state;
    EXPECT_EQ(c.events, (std::vector<std::string>{"* camera 2", "* BARS ON"}));
    EXPECT_TRUE(w->messages().empty());
}

TEST_F(RemoteServerTest, BadLinesSendNothingAndChangeNothing)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    // Camera 6 is of a type without MONITOR SEL, FILTER and TALLY/CALL.
    ASSERT_EQ(c.ask("camera 6"), "OK");
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    const std::string before = c.ask("get");
    panel().setSendMonitor("nothing sent");
    for (const char *line :
         {"option BARS MAYBE", "level IRIS 300", "camera 9", "option", "scene 0",
          "option MONITOR_SEL R", "filter up", "call on", "level GAIN/3 4", "xyzzy"}) {
        EXPECT_EQ(c.ask(line).rfind("ERR ", 0), 0u) << line;
        EXPECT_EQ(w->link().SendCnt(), 0) << line;
    }
    EXPECT_EQ(c.ask("get"), before);
    EXPECT_EQ(panel().Label10->text(), "nothing sent");
    EXPECT_EQ(w->store().CamNo, 6);
}

TEST_F(RemoteServerTest, WhatTheOperatorIsToldIsTheAnswer)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    // Camera 6 is of another type.
    EXPECT_EQ(c.ask("copy 6"), "ERR Different the Camera Types");
    EXPECT_TRUE(w->messages().empty()) << "told the remote way, not in a box";
    EXPECT_EQ(w->store().CamNo, 2);
    EXPECT_FALSE(panel().CamCopy->isChecked());
    EXPECT_TRUE(panel().Option9->button(2)->isChecked());
}

TEST_F(RemoteServerTest, AnActionThatFailsForEveryCommandIsToldOnce)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    w->store().CamInfo[2][1].clear();  // addressing is on and camera 2 has no ID
    EXPECT_EQ(c.ask("read"), "ERR No Camera ID");
    EXPECT_EQ(c.ask("send"), "ERR No Camera ID");
    EXPECT_TRUE(w->messages().empty());
    EXPECT_EQ(w->link().SendCnt(), 0);
}

TEST_F(RemoteServerTest, BulkTransfersTellWhenTheyAreOver)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    EXPECT_EQ(c.ask("read"), "OK");
    EXPECT_GT(w->link().SendCnt(), 0);
    EXPECT_TRUE(c.heard("* read done"));
    EXPECT_EQ(w->link().SendCnt(), 0);
    EXPECT_EQ(c.ask("send"), "OK");
    EXPECT_TRUE(c.heard("* send done"));
    EXPECT_TRUE(w->messages().empty());
}

TEST_F(RemoteServerTest, EveryClientHearsTheEvents)
{
    Client a(port), b(port);
    ASSERT_TRUE(a.connected());
    ASSERT_TRUE(b.connected());
    EXPECT_EQ(a.ask("camera 3"), "OK");
    EXPECT_EQ(b.ask("scene 2"), "OK");
    for (Client *c : {&a, &b}) {
        EXPECT_TRUE(c->heard("* camera 3"));
        EXPECT_TRUE(c->heard("* scene 2"));
    }
    // The operator's click and the camera's own report are heard too.
    panel().Option9->button(4)->click();
    sim->line().setTally(3, true);
    for (Client *c : {&a, &b}) {
        EXPECT_TRUE(c->heard("* camera 4"));
        EXPECT_TRUE(c->heard("* tally on"));
    }
    server().post("read done");
    EXPECT_TRUE(a.heard("* read done"));
    EXPECT_TRUE(b.heard("* read done"));
}

TEST_F(RemoteServerTest, TokenProtectedServerRefusesAWrongToken)
{
    qint64 now = 0;
    server().setClock([&] { return now; });
    listen("s3cret");
    Client wrong(port), none(port), right(port), silent(port);
    ASSERT_TRUE(wrong.connected() && none.connected() && right.connected() && silent.connected());
    EXPECT_EQ(wrong.ask("auth S3CRET"), "ERR wrong token");
    EXPECT_TRUE(wrong.closed());
    EXPECT_EQ(none.ask("camera 5"), "ERR auth needed");
    EXPECT_TRUE(none.closed());
    EXPECT_EQ(w->store().CamNo, 1);
    EXPECT_EQ(right.ask("auth s3cret"), "OK");
    EXPECT_EQ(right.ask("camera 5"), "OK");
    EXPECT_EQ(w->store().CamNo, 5);
    // A connection that never sends the token is told why and dropped once its
    // time is up; the one that did is kept.
    now += RemoteServer::kAuthMs + 1;
    EXPECT_EQ(silent.line(), "ERR auth needed");
    EXPECT_TRUE(silent.closed());
    EXPECT_EQ(right.ask("get").rfind("camera=5 ", 0), 0u);
}

TEST_F(RemoteServerTest, EightClientsServedAndANinthRefused)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < Remote::kMaxClients; ++i) {
        clients.push_back(std::make_unique<Client>(port));
        ASSERT_TRUE(clients.back()->connected());
        EXPECT_EQ(clients.back()->ask("get").rfind("camera=1 ", 0), 0u) << i;
    }
    Client ninth(port);
    EXPECT_EQ(ninth.line(), "ERR too many clients");
    EXPECT_TRUE(ninth.closed());
    EXPECT_EQ(server().clientCount(), Remote::kMaxClients);
    // A place that comes free is taken again.
    clients.front().reset();
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == Remote::kMaxClients - 1; }));
    Client next(port);
    ASSERT_TRUE(next.connected());
    EXPECT_EQ(next.ask("camera 2"), "OK");
    for (std::size_t i = 1; i < clients.size(); ++i)
        EXPECT_TRUE(clients[i]->heard("* camera 2")) << i;
}

TEST_F(RemoteServerTest, FloodAndGarbageHarmNoOtherClient)
{
    Client good(port), flood(port), garbage(port);
    ASSERT_TRUE(good.connected() && flood.connected() && garbage.connected());
    // A megabyte on one line, then a command on the next.
    flood.send(QByteArray(1024 * 1024, 'A'));
    std::mt19937 random(7);
    QByteArray noise(64 * 1024, '\0');
    for (char &byte : noise)
        byte = static_cast<char>(random());
    garbage.send(noise);
    EXPECT_EQ(good.ask("camera 2"), "OK");
    EXPECT_EQ(good.ask("option BARS ON"), "OK");
    flood.send("\nget\n");
    EXPECT_EQ(flood.answer(20000), "ERR line too long");
    EXPECT_EQ(flood.answer().rfind("camera=2 ", 0), 0u);
    EXPECT_EQ(good.ask("get").rfind("camera=2 scene=1 BARS=ON ", 0), 0u);
    EXPECT_EQ(w->store().CamNo, 2);
    // Whatever the noise said, it was refused, never carried out.
    const auto reply = garbage.answer();
    EXPECT_EQ(reply.rfind("ERR ", 0), 0u) << reply;
}

#if defined(__linux__)
// A client that resets its connection while the server still counts it: the
// server meets the reset only when it next writes to it, in the middle of
// telling every client an event.
TEST_F(RemoteServerTest, AClientThatResetsIsForgottenWhileTheOthersAreTold)
{
    Client before(port);
    ASSERT_TRUE(before.connected());
    const int reset = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(reset, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(reset, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    Client after(port);
    ASSERT_TRUE(after.connected());
    ASSERT_TRUE(runUntil([&] { return server().clientCount() == 3; }));
    // Closed with a zero linger time: the peer gets a reset, not an orderly end.
    const linger abortive{1, 0};
    ASSERT_EQ(::setsockopt(reset, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive), 0);
    ::close(reset);

    // Straight away, before the event loop has seen the reset.
    server().post("read done");
    server().post("send done");
    for (Client *c : {&before, &after}) {
        EXPECT_TRUE(c->heard("* read done"));
        EXPECT_TRUE(c->heard("* send done"));
    }
    EXPECT_TRUE(runUntil([&] { return server().clientCount() == 2; }));
    EXPECT_EQ(after.ask("camera 2"), "OK");
    EXPECT_TRUE(before.heard("* camera 2"));
}
#endif

TEST_F(RemoteServerTest, SetupDialogSwitchesTheServer)
{
    server().stop();
    // A port that was free a moment ago.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const quint16 free = probe.serverPort();
    probe.close();

    w->RemoteControlEntry->trigger();
    RemoteDialog *dialog = w->remoteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(dialog);
    ASSERT_NE(a11y, nullptr);
    EXPECT_EQ(a11y->role(), QAccessible::Dialog);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->portBox())->text(QAccessible::Name),
              "Port");
    EXPECT_FALSE(dialog->listenBox()->isChecked());
    dialog->listenBox()->setChecked(true);
    dialog->portBox()->setValue(free);
    ASSERT_TRUE(dialog->apply());
    EXPECT_TRUE(server().isListening());
    EXPECT_EQ(server().port(), free);
    EXPECT_TRUE(server().address().isLoopback());
    Client c(free);
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.ask("camera 4"), "OK");
    EXPECT_TRUE(runUntil([&] { return dialog->statusLabel()->text().contains("1 of 8"); }));

    dialog->listenBox()->setChecked(false);
    ASSERT_TRUE(dialog->apply());
    EXPECT_FALSE(server().isListening());
    EXPECT_TRUE(c.closed());
}

TEST(RemoteStartTest, APortInUseIsToldOnceAndTheProgramGoesOn)
{
    test::ensureApplication();
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress(QHostAddress::LocalHost), 0));
    TestWindow::Options options;
    options.port = "demo";
    options.quietMessages = true;
    options.remote.enabled = true;
    options.remote.port = taken.serverPort();
    TestWindow w(options);
    EXPECT_FALSE(w.station().remote().server().isListening());
    EXPECT_EQ(w.messages(),
              std::vector<std::string>{"The remote control could not listen on port " +
                                       std::to_string(taken.serverPort()) + "."});
    EXPECT_FALSE(w.messageDetails().at(0).empty());
}

#ifdef SCC_HAVE_PTY

// The program on a real serial port (a pseudo-terminal) that is lost.
TEST(RemotePortTest, ALostPortIsHeardAndEveryCommandThenSaysSoOnce)
{
    test::ensureApplication();
    test::Pty pty;
    if (!pty.ok())
        GTEST_SKIP() << "no pseudo-terminal on this system";
    TestWindow::Options options;
    options.port = pty.device();
    options.quietMessages = true;
    options.remote.enabled = true;
    options.remote.port = 0;  // any free port
    TestWindow w(options);
    ASSERT_TRUE(w.portOpen());
    RemoteService &server = w.station().remote().server();
    ASSERT_TRUE(server.isListening());
    Client c(server.port());
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("get").rfind("camera=1 ", 0), 0u);

    pty.close();  // the adapter is pulled
    w.link().linkTick();
    EXPECT_TRUE(c.heard("* port lost"));
    ASSERT_EQ(w.messages().size(), 1u);

    EXPECT_EQ(c.ask("option BARS ON"), "ERR No serial port is open.");
    EXPECT_EQ(c.ask("send"), "ERR No serial port is open.");
    EXPECT_EQ(w.messages().size(), 1u) << "the commands' messages are their answers";
    const auto &monitor = w.linkMonitor().lines();
    EXPECT_EQ(std::count_if(monitor.begin(), monitor.end(),
                            [](const std::string &l) {
                                return l.find(": ERR No serial port is open.") != std::string::npos;
                            }),
              2)
        << "one message per command, not per packet";
    // The panel shows what was asked, as after the operator's click without a port.
    EXPECT_NE(c.ask("get").find(" BARS=ON "), std::string::npos);
}

#endif

TEST(RemoteOptions, CommandLine)
{
    // clang-format off
    struct { const char *port, *bind, *token; bool ok; const char *address; } cases[] = {
        {"", "", "", true, ""},
        {"9000", "", "", true, "127.0.0.1"},
        {"9000", "", "s3cret", true, "127.0.0.1"},
        {"9000", "0.0.0.0", "s3cret", true, "0.0.0.0"},
        {"9000", "192.168.1.20", "s3cret", true, "192.168.1.20"},
        {"9000", "0.0.0.0", "", false, ""},
        {"9000", "studio-pc", "s3cret", false, ""},
        {"", "0.0.0.0", "s3cret", false, ""},
        {"", "", "s3cret", false, ""},
        {"0", "", "", false, ""},
        {"65536", "", "", false, ""},
        {"90x", "", "", false, ""},
        {"9000", "", "two words", false, ""},
        {"9000", "", "caf\xC3\xA9", false, ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        RemoteSettings s;
        QString error;
        EXPECT_EQ(parseRemoteOptions(c.port, c.bind, QString::fromUtf8(c.token), s, error), c.ok)
            << c.port << " " << c.bind << " " << c.token;
        EXPECT_EQ(s.enabled, c.ok && *c.port) << c.port;
        if (c.ok && *c.address) {
            EXPECT_EQ(s.address.toStdString(), c.address);
        }
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
    }
}

}  // namespace
