// The link against the simulated cameras over a pseudo-terminal: "&Camera to
// PC" (read all) and "&PC to Camerao" (send all) of a full-size camera type at
// 9600 and 19200 bit/s, unaddressed and addressed, on the link tick and with
// Fast Link, against camsim's cameras as they answer by default (and after 5 ms), one camera and
// eight in turn. Each is timed from queueing to its last packet acknowledged and its last reply in,
// beside two bounds: one packet per 40 ms link tick, and the wire time of the bytes that crossed
// the line both ways. The link is driven by Qt timers and the port's ready-read as in the program;
// the cameras are the camsim command.
//
//   bench_line [--runs N] [--all] [--no-tick] [camsim]
//     --runs N  repeat everything N times and print min / median / max (default 1)
//     --all     Fast Link against cameras that answer after 5 ms too
//     --no-tick leave the link tick out (the fast figures in a few minutes)
//     --speed N only 9600 or only 19200 bit/s
//     --gap MS  Fast Link with this gap (default: the link's own, none)
// Fast Link runs with its default gap unless --gap is given. Every transfer is queued as the
// program queues it, with the link timers already running and nothing that
// starts the link by hand; one camera, and the eight cameras one after another.
// A single command queued at a random moment is timed to its packet's write.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <random>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "core/startup.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "fullsize.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/qtserialport.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"
#include "program/program.h"
#include "support/camsim.h"
#include "support/linkticker.h"
#include "testdoubles.h"

using namespace scc;

namespace {

// What the link settings change in the window: nothing here.
class NoControls final : public MainControls {
public:
    void setAckTimersEnabled(bool) override {}
    void setReadAllEnabled(bool) override {}
    void setFilterLabelEnabled(bool) override {}
    void setTallyFrameEnabled(bool) override {}
    void setIdChecked(bool) override {}
};

// The port the link uses, counting the bytes that cross the line both ways.
class CountingPort final : public SerialPort {
public:
    explicit CountingPort(QtSerialPort &port) : port_(port) {}
    bool isOpen() const override { return port_.isOpen(); }
    std::size_t bytesWaiting() override { return port_.bytesWaiting(); }
    Bytes readAll() override
    {
        Bytes in = port_.readAll();
        read += static_cast<long>(in.size());
        return in;
    }
    void write(const Bytes &bytes) override
    {
        written += static_cast<long>(bytes.size());
        port_.write(bytes);
    }
    bool setSpeed(int bitsPerSecond) override { return port_.setSpeed(bitsPerSecond); }
    std::string name() const override { return port_.name(); }
    long written = 0;
    long read = 0;

private:
    QtSerialPort &port_;
};

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Result {
    int packets = 0;   // queued by the transfer
    long dropped = 0;  // refused by a full queue
    int replies = 0;
    long bytes = 0;  // both ways
    double ms = 0;
    double cpuMs = 0;
    bool finished = false;
};

// Queues `count` transfers in turn as a remote script does (each one bulk
// transfer, the next queued when the one before has ended: queue(k) queues the
// k-th), while the timers, the port's ready-read and the link's wake requests
// run the link, until the last packet has left and, for a read all, every reply
// has come (or 120 s pass). Nothing else starts the link: the first packet
// leaves as the program's does.
Result transfer(Link &link, test::LinkTicker &ticker, CountingPort &port, bool reading, int count,
                const std::function<void(int)> &queue)
{
    Result r;
    QEventLoop loop;
    int ended = 0;
    const long droppedBefore = link.droppedPackets();
    const long appendedBefore = link.appendedPackets();
    // Every request of a read all is answered: it ends with its last reply in.
    auto check = [&] {
        if (ended == count && link.SendCnt() == 0 && link.AckTimer() == -1 &&
            link.AnsTimer() == -1 &&
            (!reading || r.replies >= link.appendedPackets() - appendedBefore)) {
            r.finished = true;
            loop.quit();
        }
    };
    auto queueNext = [&] {
        link.beginBulk(reading ? Link::BulkKind::Reading : Link::BulkKind::Sending, ended + 1);
        queue(ended);
        link.endBulk();
    };
    // Told after the program's dispatcher.
    struct Watch final : LinkListener {
        std::function<void()> reply, end;
        void replyReceived(const Bytes &, int) override { reply(); }
        void bulkEnded(Link::BulkKind, int) override { end(); }
    } watch;
    watch.reply = [&] {
        ++r.replies;
        check();
    };
    watch.end = [&] {
        if (++ended < count)
            QTimer::singleShot(0, queueNext);  // as the next remote command would
        check();
    };
    link.subscribe(&watch);
    // The last ACK ends a send all: looked at as it comes, not at the next tick.
    ticker.ticked = check;
    ticker.received = check;
    const long bytesBefore = port.written + port.read;
    const double cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    queueNext();
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, [&] { loop.quit(); });
    deadline.setSingleShot(true);
    deadline.start(120000);
    loop.exec();
    r.ms = clock.nsecsElapsed() / 1e6;
    r.cpuMs = cpuMs() - cpuBefore;
    r.bytes = port.written + port.read - bytesBefore;
    r.packets = static_cast<int>(link.appendedPackets() - appendedBefore);
    r.dropped = link.droppedPackets() - droppedBefore;
    ticker.ticked = {};
    ticker.received = {};
    link.unsubscribe(&watch);
    return r;
}

// One command queued at a random moment of the tick, timed to the moment its
// packet is written to the port; then its exchange is let finish.
double oneCommand(Link &link, LinkSender &sender, std::mt19937 &random)
{
    QEventLoop loop;
    QTimer::singleShot(std::uniform_int_distribution<int>(0, 2 * Program::kLinkTickMs)(random),
                       [&] { loop.quit(); });
    loop.exec();
    QElapsedTimer clock;
    double ms = -1;
    struct Watch final : LinkListener {
        std::function<void()> sent;
        void packetSent(const Bytes &, int, bool) override { sent(); }
    } watch;
    watch.sent = [&] {
        if (ms < 0)
            ms = clock.nsecsElapsed() / 1e6;
        loop.quit();
    };
    link.subscribe(&watch);
    clock.start();
    sender.SendCmd("200801FE");
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, [&] { loop.quit(); });
    deadline.setSingleShot(true);
    deadline.start(2000);
    loop.exec();
    link.unsubscribe(&watch);
    // Its ACK, before the next one is timed.
    QElapsedTimer idle;
    idle.start();
    while ((link.SendCnt() > 0 || link.AckTimer() > 0) && idle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return ms;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString camsim = QString(CAMSIM_PATH);
    int runs = 1;
    bool allTick = false;
    bool noTick = false;
    int onlySpeed = 0;
    int gap = Link::kFastGapMs;
    for (int i = 1; i < argc; ++i) {
        const QString a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, QString(argv[++i]).toInt());
        else if (a == "--all")
            allTick = true;
        else if (a == "--no-tick")
            noTick = true;
        else if (a == "--speed" && i + 1 < argc)
            onlySpeed = QString(argv[++i]).toInt();
        else if (a == "--gap" && i + 1 < argc)
            gap = std::max(0, QString(argv[++i]).toInt());
        else
            camsim = a;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();
    bench::writeFile(folder + "/full.fcl", bench::fullSizeFcl(0));

    std::printf("read all and send all of a full-size type over a pseudo-terminal (camsim, its "
                "default turnaround unless given), %d run(s): min / median / max\n",
                runs);
    std::printf(
        "  /tick: time / (packets x 40 ms)   /wire: time / (bytes both ways x 10 bit / speed)\n");
    std::printf(
        "  cams 8: the eight cameras one after another, each queued when the one before ended\n");
    std::printf(
        "  CPU: this process's CPU time per packet (link, dispatcher, function menu), median\n");
    std::printf("  %-6s %-5s %-8s %-5s %-5s %-4s %7s %8s %8s %-23s %-20s %6s\n", "speed", "turn",
                "mode", "addr", "what", "cams", "packets", "bytes", "wire ms", "time ms", "/wire",
                "CPU us");
    struct Row {
        int speed;
        int turnaround;  // ms; -1: camsim's default
        bool fast;
        int gap;
        bool addressed;
        bool reading;
        int cameras;
    };
    std::vector<Row> rows;
    std::vector<int> turnarounds{-1};
    if (allTick)
        turnarounds.push_back(5);
    std::vector<int> speeds{9600, 19200};
    if (onlySpeed != 0)
        speeds = {onlySpeed};
    for (int speed : speeds)
        for (int turnaround : turnarounds)
            for (int mode = 0; mode < 2; ++mode)  // tick, fast
                for (int cameras : {1, 8})
                    for (bool addressed : {false, true})
                        for (bool reading : {true, false})
                            if (mode == 1 || (!noTick && cameras == 1 && turnaround < 0))
                                rows.push_back({speed, turnaround, mode > 0, gap, addressed,
                                                reading, cameras});
    std::vector<std::vector<Result>> results(rows.size());
    // One command queued at a random moment to its first byte, per speed and mode.
    std::vector<double> single[2][2];
    std::mt19937 random(20261219);
    long messages = 0;
    std::string firstMessage;

    for (int run = 0; run < runs; ++run) {
        for (int speed : speeds) {
            for (int turnaround : turnarounds) {
                test::Camsim sim(camsim.toStdString());
                std::vector<std::string> args{"--speed", std::to_string(speed)};
                if (turnaround >= 0)
                    args.insert(args.end(), {"--turnaround", std::to_string(turnaround)});
                std::string error;
                if (!sim.start(args, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                }
                const std::string device = sim.device();

                // The program as the station builds it, without the window.
                test::RecordingNotifier ui;
                NoControls controls;
                Program program(ui, controls, nullptr, folder);
                program.startUp();
                Store *st = &program.store();
                st->CommSpeed = std::to_string(speed);
                for (int c = 1; c <= kCameras; ++c) {
                    st->CamInfo[c][0] = bench::fullSizeCode(0);
                    st->CamInfo[c][1] = std::to_string(c);
                }
                program.files().reload();
                st->EventEnable = 1;
                st->CamNo = 1;
                Link &link = program.link();
                LinkSender &sender = program.sender();
                FuncMenu &menu = program.funcMenu();
                QtSerialPort qport;
                if (!qport.open(device, speed)) {
                    std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(),
                                 qPrintable(qport.errorText()));
                    return 1;
                }
                CountingPort port(qport);
                // The link driven as the station drives it, its ticks running all along.
                test::LinkTicker ticker(link);
                ticker.listen(qport);
                program.usePort(&port);
                link.ackTick();  // both wait counters idle, as in a program that has run a while
                link.ansTick();
                ticker.start();

                if (turnaround < 0) {
                    const int s = speed == 9600 ? 0 : 1;
                    for (int fast = 0; fast < 2; ++fast) {
                        if (!fast && noTick)
                            continue;
                        link.setFastLink(fast == 1);
                        link.setFastGap(gap);
                        st->IdCont = 0;
                        st->CamNo = 1;
                        for (int k = 0; k < 10; ++k)
                            single[s][fast].push_back(oneCommand(link, sender, random));
                    }
                }
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const Row &row = rows[i];
                    if (row.speed != speed || row.turnaround != turnaround)
                        continue;
                    link.setFastLink(row.fast);
                    link.setFastGap(row.gap);
                    st->IdCont = row.addressed ? 1 : 0;
                    results[i].push_back(
                        transfer(link, ticker, port, row.reading, row.cameras, [&](int k) {
                            st->CamNo = static_cast<std::int16_t>(k + 1);
                            if (row.reading)
                                ReadAll(*st, sender);
                            else
                                SendAll(*st, sender, menu);
                        }));
                }
                st->CamNo = 1;
                messages += static_cast<long>(ui.shown.size());
                if (firstMessage.empty() && !ui.shown.empty())
                    firstMessage = ui.texts().front();
                ticker.stop();
                link.setPort(nullptr);
                qport.close();
            }
        }
    }

    auto spread = [](std::vector<double> v, const char *format) {
        std::sort(v.begin(), v.end());
        char out[96];
        std::snprintf(out, sizeof out, format, v.front(), median(v), v.back());
        return std::string(out);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const std::vector<Result> &rs = results[i];
        std::vector<double> ms, wire, cpu;
        bool finished = true;
        long dropped = 0;
        double wireMs = 0;
        for (const Result &r : rs) {
            wireMs = r.bytes * 10.0 * 1000.0 / row.speed;
            ms.push_back(r.ms);
            wire.push_back(r.ms / wireMs);
            cpu.push_back(r.cpuMs * 1000.0 / std::max(1, r.packets));
            finished = finished && r.finished;
            dropped += r.dropped;
        }
        const Result &last = rs.back();
        const std::string mode = row.fast ? "fast/" + std::to_string(row.gap) + "ms" : "tick";
        std::printf(
            "  %-6d %-5s %-8s %-5s %-5s %-4d %7d %8ld %8.0f %-23s %-20s %6.0f%s\n", row.speed,
            row.turnaround < 0 ? "dflt" : (std::to_string(row.turnaround) + "ms").c_str(),
            mode.c_str(), row.addressed ? "ID" : "none", row.reading ? "read" : "send", row.cameras,
            last.packets, last.bytes, wireMs, spread(ms, "%.0f / %.0f / %.0f").c_str(),
            spread(wire, "%.3f / %.3f / %.3f").c_str(), median(cpu),
            finished ? "" : "  (did not finish)");
        if (dropped)
            std::printf("         %ld packets refused by the full transmit queue\n", dropped);
    }
    std::printf("one command (200801FE) queued at a random moment, to its packet written to the "
                "port, ms\n");
    for (int s = 0; s < 2; ++s)
        for (int fast = 0; fast < 2; ++fast)
            if (!single[s][fast].empty())
                std::printf("  %-6d %-8s %s  (%zu commands)\n", s == 0 ? 9600 : 19200,
                            fast ? ("fast/" + std::to_string(gap) + "ms").c_str() : "tick",
                            spread(single[s][fast], "min %.3f / median %.3f / max %.3f").c_str(),
                            single[s][fast].size());
    if (messages)
        std::printf("  messages: %ld, first \"%s\"\n", messages, firstMessage.c_str());
    else
        std::printf("  messages: none\n");
    return 0;
}
