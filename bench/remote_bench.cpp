// Click-to-frame latency of the operator's click, with the remote control idle
// and while one client floods it with 1,000 commands in one write; and how long
// another client waits for the answer to "get" meanwhile. Then the answers that
// wait on nothing (get, ping, auth, a refused line, a command that is not held),
// one at a time and 200 in a row; and a click and a remote command at random
// moments (uniform over two link ticks) to their frames, in tick mode and with
// Fast Link. Each figure is min / median / max.
//
// The whole main window on its simulated camera line (camera 2 of the sample
// setup, handshake mode, the program's own timers), the remote control on the
// loopback. A click is BARS ON or OFF on the panel; its frame is out when the
// link writes that packet to the port. The flood's commands move M.BLK, so its
// packets are told apart from the click's.
//
//   bench_remote [clicks]     (default 9 of each; QT_QPA_PLATFORM=offscreen works)
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QAbstractButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testwindow.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "remote/remoteserver.h"
#include "remote/remoteservice.h"
#include "support/eventloop.h"
#include "support/remoteclient.h"

using namespace scc;

namespace {

// Looks every 0.2 ms: the figures are to the millisecond.
bool runUntil(const std::function<bool()> &done, int ms) { return test::runUntil(done, ms, 200); }

// The moment the link writes a given packet (any packet when none is given).
class FrameWatch final : public LinkListener {
public:
    void linkEvent(const LinkEvent &event) override
    {
        if (event.kind == LinkEvent::Kind::Sent && waiting &&
            (packet.empty() || event.bytes == packet)) {
            waiting = false;
            ms = clock.nsecsElapsed() / 1e6;
        }
    }
    Bytes packet;
    bool waiting = false;
    QElapsedTimer clock;
    double ms = 0;
};

// A remote client that looks as often.
struct Client : test::Client {
    explicit Client(quint16 port) : test::Client(port, 200) {}
};

struct Spread {
    double min, median, max;
};
Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
void row(const char *name, const std::vector<double> &v)
{
    const Spread s = spread(v);
    std::printf("  %-34s %8.3f / %8.3f / %8.3f ms (%zu)\n", name, s.min, s.median, s.max, v.size());
}

// A pause of 0 .. two link ticks, drawn afresh each time, so a click lands
// anywhere in the tick.
void randomPause(std::mt19937 &random)
{
    std::uniform_int_distribution<int> us(0, 2 * Link::kLinkTickMs * 1000);
    QElapsedTimer pause;
    pause.start();
    const qint64 until = us(random) * 1000LL;
    runUntil([&] { return pause.nsecsElapsed() >= until; }, 1000);
}

}  // namespace

int main(int argc, char **argv)
{
    const int clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QApplication app(argc, argv);
    TestWindow::Options options;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.quietMessages = true;
    TestWindow w(options);
    w.openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
    auto &server = static_cast<RemoteServer &>(*w.station().remote().server().server());
    if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0, {})) {
        std::fprintf(stderr, "bench_remote: cannot listen\n");
        return 1;
    }
    Link &link = w.link();
    FrameWatch watch;
    link.subscribe(&watch);
    runUntil([&] { return link.SendCnt() == 0; }, 30000);

    Client other(server.port());
    other.connected();
    other.socket().write("camera 2\n");
    runUntil([&] { return other.linesSoFar() >= 2 && link.SendCnt() == 0; }, 10000);

    bool on = false;
    std::mt19937 random(20261219);
    // One click, timed to its frame; false when it did not leave in 30 s.
    auto click = [&](std::vector<double> &into) {
        on = !on;
        w.panelWindow().OptBar->button(on ? 1 : 0)->click();
        if (link.SendCnt() == 0)
            return false;
        watch.packet = link.SendBuff(link.SendCnt());
        watch.waiting = true;
        watch.clock.start();
        if (!runUntil([&] { return !watch.waiting; }, 30000))
            return false;
        into.push_back(watch.ms);
        // A pause between clicks, as an operator's hand makes, ending anywhere
        // in a tick.
        QElapsedTimer pause;
        pause.start();
        runUntil([&] { return pause.elapsed() > 100; }, 1000);
        randomPause(random);
        return true;
    };
    // One "get" of the other client, timed to its answer.
    auto ask = [&](std::vector<double> &into) {
        const long before = other.linesSoFar();
        QElapsedTimer t;
        t.start();
        other.socket().write("get\n");
        if (runUntil([&] { return other.linesSoFar() > before; }, 30000))
            into.push_back(t.nsecsElapsed() / 1e6);
    };

    std::vector<double> idle, idleGet, warmUp;
    // The first click after the camera was chosen waits for its replies.
    click(warmUp);
    for (int i = 0; i < clicks; ++i) {
        click(idle);
        ask(idleGet);
    }

    Client flood(server.port());
    flood.connected();
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += i % 2 == 0 ? "level M.BLK +1\n" : "level M.BLK -1\n";
    flood.socket().write(lines.data(), static_cast<qint64>(lines.size()));
    // Until the flood fills its share of the line.
    runUntil([&] { return flood.linesSoFar() >= 40; }, 10000);
    std::vector<double> flooded, floodedGet;
    int waitingMost = 0;
    for (int i = 0; i < clicks && flood.linesSoFar() < 1000; ++i) {
        ask(floodedGet);
        waitingMost = std::max(waitingMost, link.SendCnt());
        click(flooded);
    }
    const long floodAnswered = flood.linesSoFar();

    std::printf("click-to-frame, BARS on camera 2 of the demo line (handshake, 40 ms ticks; min / "
                "median / max)\n");
    row("idle", idle);
    row("1,000-line flood", flooded);
    std::printf("another client's get, to its answer\n");
    row("idle", idleGet);
    row("1,000-line flood", floodedGet);
    std::printf("packets waiting on the line under the flood: at most %d; flood answered %ld of "
                "1000 meanwhile\n",
                waitingMost, floodAnswered);

    // ---- answers that wait on nothing, on an idle program
    flood.socket().abort();
    runUntil([&] { return link.SendCnt() == 0 && server.clientCount() == 1; }, 60000);
    const int rounds = std::max(clicks * 10, 100);
    std::vector<double> gets, pings, refused, commands;
    for (int i = 0; i < rounds; ++i) {
        gets.push_back(other.time("get\n"));
        pings.push_back(other.time("ping\n"));
        refused.push_back(other.time("frobnicate\n"));
        // Queues one packet, and is not held on an idle line.
        commands.push_back(other.time(i % 2 ? "level M.BLK -1\n" : "level M.BLK +1\n"));
        runUntil([&] { return link.SendCnt() == 0; }, 5000);
    }
    QElapsedTimer inTurn;
    inTurn.start();
    for (int i = 0; i < 200; ++i)
        other.time("get\n");
    const double turnMs = inTurn.nsecsElapsed() / 1e6;
    const long before = other.answersSoFar();
    QElapsedTimer piped;
    piped.start();
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "get\n";
    other.socket().write(many.data(), static_cast<qint64>(many.size()));
    runUntil([&] { return other.answersSoFar() >= before + 200; }, 30000);
    const double pipedMs = piped.nsecsElapsed() / 1e6;

    // "auth": a server that wants a token, and a client that has not shown it.
    std::vector<double> auths;
    if (server.listen(QHostAddress(QHostAddress::LocalHost), 0, "bench-token")) {
        for (int i = 0; i < std::max(clicks, 20); ++i) {
            Client stranger(server.port());
            stranger.connected();
            auths.push_back(stranger.time("auth bench-token\n"));
        }
        server.listen(QHostAddress(QHostAddress::LocalHost), 0, {});
    }

    // ---- a click and a remote command at random moments, to their frames
    Client hand(server.port());
    hand.connected();
    auto toFrame = [&](const std::function<void()> &act, std::vector<double> &into) {
        randomPause(random);
        watch.packet.clear();
        watch.waiting = true;
        watch.clock.start();
        act();
        if (runUntil([&] { return !watch.waiting; }, 5000))
            into.push_back(watch.ms);
        watch.waiting = false;
        runUntil([&] { return link.SendCnt() == 0 && !link.replyAwaited(); }, 5000);
    };
    const int moments = std::max(clicks * 4, 40);
    std::vector<double> tickClick, tickRemote, fastClick, fastRemote;
    for (const bool fast : {false, true}) {
        w.FastLink->setChecked(fast);
        w.FastLink_Click(fast);
        for (int i = 0; i < moments; ++i) {
            toFrame(
                [&] {
                    on = !on;
                    w.panelWindow().OptBar->button(on ? 1 : 0)->click();
                },
                fast ? fastClick : tickClick);
            toFrame(
                [&] {
                    hand.socket().write(i % 2 ? "level M.BLK -1\n" : "level M.BLK +1\n");
                    hand.socket().flush();
                },
                fast ? fastRemote : tickRemote);
        }
    }
    w.FastLink->setChecked(false);
    w.FastLink_Click(false);

    std::printf("answers that wait on nothing, idle program, one at a time (min / median / max)\n");
    row("get", gets);
    row("ping", pings);
    row("refused line", refused);
    row("auth (token server)", auths);
    row("level M.BLK +1 (not held)", commands);
    std::printf("  200 get one after another: %.1f ms; pipelined in one write: %.1f ms\n", turnMs,
                pipedMs);
    std::printf(
        "to the frame on the line, at random moments over two ticks (min / median / max)\n");
    row("click, tick mode", tickClick);
    row("remote command, tick mode", tickRemote);
    row("click, Fast Link", fastClick);
    row("remote command, Fast Link", fastRemote);
    link.unsubscribe(&watch);
    return 0;
}
