// What a control surface needs of the server: every change told (whoever made
// it), the state of any camera, answers at once, and no client that can hold
// up the operator or another client.
#include <gtest/gtest.h>

#include "serverfixture.h"
#include "testfiles.h"

#include <QButtonGroup>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/modalgate.h"
#include "core/version.h"
#include "link/link.h"
#include "panel/panel.h"
#include "program/program.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace scc::test {
namespace {

using FeedbackTest = RemoteServerTest;

int countOf(const std::vector<std::string> &events, const std::string &prefix)
{
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string &e) {
        return e.rfind(prefix, 0) == 0;
    }));
}

// The operator's clicks and drags, a COPY onto another camera: a second client
// hears each, a burst by its last value.
TEST_F(FeedbackTest, AnotherClientHearsEveryChange)
{
    Client a(port), watcher(port);
    ASSERT_TRUE(a.connected() && watcher.connected());
    ASSERT_EQ(a.ask("camera 2"), "OK");
    ASSERT_TRUE(watcher.heard("* camera 2"));

    panel().OptBar->button(1)->click();
    EXPECT_TRUE(watcher.heard("* BARS ON"));
    for (int v = 1; v <= 30; ++v)
        w->panel().setLevel(LevelBar::Mblk, v);  // a drag of the bar
    EXPECT_TRUE(watcher.heard("* M.BLK/1 30"));
    EXPECT_LE(countOf(watcher.events, "* M.BLK/1 "), 3) << "one per tick, not one per step";

    // A reply stored for a camera not selected.
    w->store().MainData[kBar][3][0] = " 1";
    EXPECT_TRUE(watcher.heard("* BARS ON camera=3"));

    ASSERT_EQ(a.ask("call on"), "OK");
    EXPECT_TRUE(watcher.heard("* call on"));
    ASSERT_EQ(a.ask("call off"), "OK");
    EXPECT_TRUE(watcher.heard("* call off"));
}

TEST_F(FeedbackTest, AnyCameraWithoutSelectingIt)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    ASSERT_EQ(c.ask("camera 3"), "OK");
    ASSERT_EQ(c.ask("option BARS ON"), "OK");
    ASSERT_EQ(c.ask("level IRIS 17"), "OK");
    const std::string shown = c.ask("get");
    ASSERT_EQ(c.ask("camera 5"), "OK");
    const std::string three = c.ask("get 3");
    EXPECT_EQ(shown.rfind(three + " tally=", 0), 0u) << shown << "\n" << three;
    EXPECT_EQ(w->store().CamNo, 5) << "get 3 selects nothing";

    const std::string get = c.ask("get");
    for (const char *field : {" call=off ", " store=off ", " copy=off ", " port=demo ", " ack=on ",
                              " id=on ", " fast=off ", " transfer=none "})
        EXPECT_NE(get.find(field), std::string::npos) << field << " in " << get;
    EXPECT_EQ(c.ask("cameras"), "1=S20:1 2=S20:2 3=S30:3 4=S30:4 5=S40:5 6=S10:6 7=S10:7 8=S10:8");
    EXPECT_EQ(c.ask("hello"), "studiocam " + std::string(kVersion) + " protocol 2");
    EXPECT_EQ(c.ask("ping"), "OK");
}

// A camera that has had no live set yet (as after an open, before it is first
// selected) is told by its current scene, as its selection would show it, not
// by empty texts read as the first option and 0.
TEST_F(FeedbackTest, ACameraWithNoLiveSetYetIsToldByItsScene)
{
    Store &st = w->store();
    st.ScnNo[4] = 2;
    for (int k = 1; k <= kMainKeys; ++k)
        st.MainData[k][4][0].clear();
    st.MainData[kBar][4][2] = " 1";
    st.MainData[kIris][4][2] = " 2";
    Client c(port);
    ASSERT_TRUE(c.connected());
    const std::string four = c.ask("get 4");
    EXPECT_EQ(four.rfind("camera=4 scene=2 BARS=ON ", 0), 0u) << four;
    EXPECT_NE(four.find(" IRIS=AUTO "), std::string::npos) << four;
    ASSERT_EQ(c.ask("camera 4"), "OK");
    const std::string shown = c.ask("get");
    EXPECT_EQ(shown.rfind(four + " tally=", 0), 0u) << shown << "\n" << four;
}

TEST_F(FeedbackTest, SaveWritesTheSetupToItsFile)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("studio.csd");
    ASSERT_TRUE(QFile::copy(SCC_SOURCE_DIR "/data/types/demo.csd", path));
    w->openSetupFile(path.toStdString());
    const std::string before = readBytes(path.toStdString());
    ASSERT_EQ(c.ask("camera 4"), "OK");
    ASSERT_EQ(c.ask("option BARS ON"), "OK");
    ASSERT_EQ(c.ask("store 2"), "OK");
    EXPECT_EQ(c.ask("save"), "OK");
    EXPECT_NE(readBytes(path.toStdString()), before);

    // A file that cannot be written: the message told is the answer.
    w->program().csd().CsdFile = dir.filePath("no-such-folder/studio.csd").toStdString();
    const std::string failed = c.ask("save");
    EXPECT_EQ(failed.rfind("ERR ", 0), 0u) << failed;
    EXPECT_NE(failed.find("no-such-folder"), std::string::npos) << failed;
    w->program().csd().CsdFile.clear();
    EXPECT_EQ(c.ask("save"), "ERR no file");
    EXPECT_TRUE(w->messages().empty());
}

// The camera takes a remote command's packet but never acknowledges it: the
// message goes to every client, and no box holds anyone.
TEST_F(FeedbackTest, ALaterMessageOfARemoteCommandIsAnEvent)
{
    Client c(port), watcher(port);
    ASSERT_TRUE(c.connected() && watcher.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    sim->line().faults().withholdAck.every = 1;
    ASSERT_EQ(c.ask("option BARS ON"), "OK");
    EXPECT_TRUE(watcher.heard("* message No Acknowledge"));
    EXPECT_TRUE(w->messages().empty());
    EXPECT_EQ(c.ask("get").rfind("camera=2 ", 0), 0u);
    const std::string shown = w->StatusRemote->text().toStdString();
    EXPECT_NE(shown.find(": No Acknowledge"), std::string::npos) << shown;

    // The operator's own packet keeps its box.
    panel().OptBar->button(0)->click();
    EXPECT_TRUE(runUntil([&] { return !w->messages().empty(); }, 5000));
    EXPECT_EQ(w->messages(), std::vector<std::string>{"No Acknowledge"});
}

// A command held while a box of the operator's is open is taken as soon as
// the box closes, not on the server's next pass.
TEST_F(FeedbackTest, AHeldCommandGoesAsSoonAsItsHoldEnds)
{
    Client c(port), other(port);
    ASSERT_TRUE(c.connected() && other.connected());
    ASSERT_EQ(c.ask("camera 2"), "OK");
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    const long before = w->link().appendedPackets();
    auto box = std::make_unique<ModalScope>();
    c.send("option BARS ON\n");
    EXPECT_FALSE(runUntil([&] { return w->link().appendedPackets() > before; }, 200))
        << "held while the box is open";
    EXPECT_EQ(other.ask("get").rfind("camera=2 ", 0), 0u) << "get is answered meanwhile";
    box.reset();
    QCoreApplication::sendPostedEvents();  // what was posted, and no timer
    EXPECT_EQ(w->link().appendedPackets(), before + 1);
    EXPECT_EQ(c.answer(), "OK");
}

// One answer after another: each leaves at once, not after the client's
// delayed acknowledge (which would make these take seconds).
TEST_F(FeedbackTest, AnswersLeaveAtOnce)
{
    Client c(port);
    ASSERT_TRUE(c.connected());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(c.ask(i % 2 ? "get" : "ping").empty(), false);
    EXPECT_LT(clock.elapsed(), 1000) << "50 answers waited in turn";
}

// A client streams bytes with no line end; another client and the operator
// are served as if it were not there.
TEST_F(FeedbackTest, AStreamWithoutLineEndsHoldsUpNobody)
{
    struct {
        const char *name, *token, *first;
    } cases[] = {
        {"a client", "", ""},
        {"a stranger to a token", "s3cret", ""},
        {"a wrong token, then the stream", "s3cret", "auth wrong\\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        listen(k.token);
        QProcess stream;
        stream.start("bash",
                     {"-c", "exec 3<>/dev/tcp/127.0.0.1/" + QString::number(port) + "\nprintf '" +
                                k.first + "' >&3\ntr '\\0' a </dev/zero >&3"});
        ASSERT_TRUE(stream.waitForStarted());
        runUntil([] { return false; }, 300);  // it is streaming now
        Client c(port);
        ASSERT_TRUE(c.connected());
        if (*k.token) {
            ASSERT_EQ(c.ask(std::string("auth ") + k.token), "OK");
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(c.ask("get").rfind("camera=", 0), 0u);
        EXPECT_LT(clock.elapsed(), 1000) << "ten answers beside the stream";
        const long before = w->link().appendedPackets();
        panel().OptBar->button(w->panel().option(OptGroup::Bar) == 1 ? 0 : 1)->click();
        EXPECT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }, 2000));
        EXPECT_EQ(w->link().appendedPackets(), before + 1);
        stream.kill();
        stream.waitForFinished();
    }
}

// A client that goes while its lines still wait behind the line's backlog:
// its CALL ends when it goes, not when the last of them has been carried out.
TEST_F(FeedbackTest, CallEndsWhenItsClientGoesWithLinesWaiting)
{
    ASSERT_EQ(w->store().CamNo, 1);
    {
        Client c(port);
        ASSERT_TRUE(c.connected());
        ASSERT_EQ(c.ask("camera 2"), "OK");
        std::string lines = "call on\n";
        for (int i = 0; i < 200; ++i)
            lines += i % 2 ? "level M.BLK 41\n" : "level M.BLK 40\n";
        c.send(QByteArray::fromStdString(lines));
        ASSERT_TRUE(runUntil([&] { return w->store().CallOn != 0; }));
        c.close(true);
    }
    EXPECT_TRUE(runUntil([&] { return w->store().CallOn == 0; }, 2000));
    EXPECT_GT(server().clientCount() + static_cast<int>(w->link().SendCnt()), 0)
        << "its lines were still waiting when CALL ended";
}

#ifdef __linux__
// With no file descriptor left the listener cannot accept: that is said once,
// and the connection is taken as soon as there is room again.
TEST_F(FeedbackTest, AFailedAcceptIsSaidOnceAndAcceptingResumes)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The sanitizers' runtime opens a pipe to tell whether memory can be read
    // when it checks an object's type; with no descriptor left it takes every
    // object for a bad one, so this test says nothing in such a build.
    GTEST_SKIP() << "needs file descriptors the sanitizers' runtime takes";
#endif
#endif
    std::vector<QString> trouble;
    QObject::connect(&server(), &RemoteServer::trouble,
                     [&](const QString &text) { trouble.push_back(text); });
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    Client c(port);
    // Every descriptor from the lowest free one up is refused.
    const int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit tight = was;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    runUntil([&] { return !trouble.empty(); }, 1500);
    runUntil([] { return false; }, 3 * RemoteServer::kAcceptRetryMs);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &was), 0);
    ASSERT_EQ(trouble.size(), 1u);
    EXPECT_TRUE(trouble[0].startsWith("The remote control could not accept a connection"));
    EXPECT_EQ(c.ask("ping"), "OK");
    EXPECT_TRUE(w->StatusRemote->text().startsWith("The remote control could not accept"));
}
#endif

}  // namespace
}  // namespace scc::test
