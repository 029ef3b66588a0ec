// Click-to-frame latency of the operator's click, with the remote control idle
// and while one client floods it with 1,000 commands in one write; and how long
// another client waits for the answer to "get" meanwhile.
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
#include <QTcpSocket>
#include <QThread>
#include <QAbstractButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testwindow.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "remote/remoteserver.h"

using namespace scc;

namespace {

bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// The moment the link writes a given packet.
class FrameWatch final : public LinkListener {
public:
    void linkEvent(const LinkEvent &event) override
    {
        if (event.kind == LinkEvent::Kind::Sent && waiting && event.bytes == packet) {
            waiting = false;
            ms = clock.nsecsElapsed() / 1e6;
        }
    }
    Bytes packet;
    bool waiting = false;
    QElapsedTimer clock;
    double ms = 0;
};

class Client {
public:
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket.readAll();
            for (const char c : bytes)
                if (c == '\n')
                    ++lines;
        });
    }
    QTcpSocket socket;
    long lines = 0;  // answers and events received
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double most(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

} // namespace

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
    RemoteServer &server = w.station().remote().server();
    if (!server.listen(QHostAddress(QHostAddress::LocalHost), 0, {})) {
        std::fprintf(stderr, "bench_remote: cannot listen\n");
        return 1;
    }
    Link &link = w.link();
    FrameWatch watch;
    link.subscribe(&watch);
    runUntil([&] { return link.SendCnt() == 0; }, 30000);

    Client other(server.port());
    runUntil([&] { return other.socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    other.socket.write("camera 2\n");
    runUntil([&] { return other.lines >= 2 && link.SendCnt() == 0; }, 10000);

    bool on = false;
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
        // A pause between clicks, as an operator's hand makes.
        QElapsedTimer pause;
        pause.start();
        runUntil([&] { return pause.elapsed() > 200; }, 1000);
        return true;
    };
    // One "get" of the other client, timed to its answer.
    auto ask = [&](std::vector<double> &into) {
        const long before = other.lines;
        QElapsedTimer t;
        t.start();
        other.socket.write("get\n");
        if (runUntil([&] { return other.lines > before; }, 30000))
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
    runUntil([&] { return flood.socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += i % 2 == 0 ? "level M.BLK +1\n" : "level M.BLK -1\n";
    flood.socket.write(lines.data(), static_cast<qint64>(lines.size()));
    // Until the flood fills its share of the line.
    runUntil([&] { return flood.lines >= 40; }, 10000);
    std::vector<double> flooded, floodedGet;
    int waitingMost = 0;
    for (int i = 0; i < clicks && flood.lines < 1000; ++i) {
        ask(floodedGet);
        waitingMost = std::max(waitingMost, link.SendCnt());
        click(flooded);
    }
    const long floodAnswered = flood.lines;

    std::printf("click-to-frame, BARS on camera 2 of the demo line (handshake, 40 ms ticks)\n");
    std::printf("  idle:             median %7.1f ms, most %7.1f ms (%zu clicks)\n", median(idle),
                most(idle), idle.size());
    std::printf("  1,000-line flood: median %7.1f ms, most %7.1f ms (%zu clicks)\n",
                median(flooded), most(flooded), flooded.size());
    std::printf("another client's get, to its answer\n");
    std::printf("  idle:             median %7.1f ms, most %7.1f ms\n", median(idleGet), most(idleGet));
    std::printf("  1,000-line flood: median %7.1f ms, most %7.1f ms\n", median(floodedGet),
                most(floodedGet));
    std::printf("packets waiting on the line under the flood: at most %d; flood answered %ld of 1000 meanwhile\n",
                waitingMost, floodAnswered);
    link.unsubscribe(&watch);
    return 0;
}
