// The link against the simulated cameras over a pseudo-terminal: "&Camera to
// PC" (read all) and "&PC to Camerao" (send all) of a full-size camera type at
// 9600 and 19200 bit/s, unaddressed and addressed, on the link tick and with
// Fast Link, against cameras that answer at once and after 5 ms. Each is timed
// from queueing to its last packet acknowledged and its last reply in, beside
// two bounds: one packet per 40 ms link tick, and the wire time of the bytes
// that crossed the line both ways. The link is driven by Qt timers and the
// port's ready-read as in the program; the cameras are the camsim command.
//
//   bench_line [--runs N] [--all] [camsim]
//     --runs N  repeat everything N times and print medians (default 1)
//     --all     time the link tick against the 5 ms cameras too (it makes no
//               difference there: the tick is far longer than the answer)
//     --no-tick leave the link tick out (the fast figures in a minute)
// Fast Link runs with its default gap of 1 ms, and against the cameras that
// answer at once also without a gap ("fast/0ms").
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Result {
    int packets = 0;   // queued by the transfer
    long dropped = 0;  // refused by a full queue
    int replies = 0;
    long bytes = 0;    // both ways
    double ms = 0;
    double cpuMs = 0;
    bool finished = false;
};

// Queues a transfer as the window does (one bulk transfer), then runs the
// program's three link timers, and with Fast Link the port's ready-read and the
// gap's wake-up, until the last packet has left and, for a read all, every
// reply has come (or 60 s pass).
Result transfer(Link &link, test::LinkTicker &ticker, CountingPort &port, bool reading,
                const std::function<void()> &queue)
{
    Result r;
    QEventLoop loop;
    bool ended = false;
    auto check = [&] {
        if (ended && link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1 &&
            (!reading || r.replies >= r.packets)) {
            r.finished = true;
            loop.quit();
        }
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
    watch.end = [&] { ended = true; };
    link.subscribe(&watch);
    const long droppedBefore = link.droppedPackets();
    const long bytesBefore = port.written + port.read;
    const double cpuBefore = cpuMs();
    QElapsedTimer clock;
    clock.start();
    link.beginBulk(reading ? Link::BulkKind::Reading : Link::BulkKind::Sending, 1);
    queue();
    link.endBulk();
    r.packets = link.SendCnt();
    r.dropped = link.droppedPackets() - droppedBefore;
    QTimer deadline;
    ticker.ticked = check;
    QObject::connect(&deadline, &QTimer::timeout, [&] { loop.quit(); });
    ticker.start();
    deadline.setSingleShot(true);
    deadline.start(60000);
    link.receive();  // with Fast Link the first packet leaves now
    loop.exec();
    ticker.stop();
    ticker.ticked = {};
    r.ms = clock.nsecsElapsed() / 1e6;
    r.cpuMs = cpuMs() - cpuBefore;
    r.bytes = port.written + port.read - bytesBefore;
    link.unsubscribe(&watch);
    return r;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString camsim = QString(CAMSIM_PATH);
    int runs = 1;
    bool allTick = false;
    bool noTick = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, QString(argv[++i]).toInt());
        else if (a == "--all")
            allTick = true;
        else if (a == "--no-tick")
            noTick = true;
        else
            camsim = a;
    }

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();
    bench::writeFile(folder + "/full.fcl", bench::fullSizeFcl(0));

    std::printf("read all and send all of a full-size type over a pseudo-terminal (camsim), "
                "median of %d run(s)\n", runs);
    std::printf("  /tick: time / (packets x 40 ms)   /wire: time / (bytes both ways x 10 bit / speed)\n");
    std::printf("  CPU: this process's CPU time per packet (link, dispatcher, function menu)\n");
    std::printf("  %-6s %-5s %-8s %-6s %-8s %7s %7s %9s %9s %9s %7s %7s %9s\n", "speed", "turn", "mode",
                "addr", "transfer", "packets", "replies", "bytes", "time ms", "wire ms", "/tick", "/wire",
                "CPU us/p");
    struct Row {
        int speed;
        int turnaround;
        bool fast;
        int gap;
        bool addressed;
        bool reading;
    };
    std::vector<Row> rows;
    for (int speed : {9600, 19200})
        for (int turnaround : {0, 5})
            for (int mode = 0; mode < 3; ++mode)  // tick, fast with the default gap, fast without one
                for (bool addressed : {false, true})
                    for (bool reading : {true, false})
                        if ((mode == 0 && !noTick && (turnaround == 0 || allTick)) || mode == 1 ||
                            (mode == 2 && turnaround == 0))
                            rows.push_back({speed, turnaround, mode > 0, mode == 1 ? Link::kFastGapMs : 0,
                                            addressed, reading});
    std::vector<std::vector<Result>> results(rows.size());
    long messages = 0;
    std::string firstMessage;

    for (int run = 0; run < runs; ++run) {
        for (int speed : {9600, 19200}) {
            for (int turnaround : {0, 5}) {
                test::Camsim sim(camsim.toStdString());
                std::string error;
                if (!sim.start({"--speed", std::to_string(speed), "--turnaround",
                                std::to_string(turnaround)}, error)) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    return 1;
                }
                const std::string device = sim.device();

                // The program as the window builds it, without the window.
                test::RecordingNotifier ui;
                NoControls controls;
                Program program(ui, controls, nullptr, folder);
                program.startUp();
                Store *st = &program.store();
                st->CommSpeed = std::to_string(speed);
                st->CamInfo[1][0] = bench::fullSizeCode(0);
                st->CamInfo[1][1] = "1";
                program.files().reload();
                st->EventEnable = 1;
                st->CamNo = 1;
                Link &link = program.link();
                LinkSender &sender = program.sender();
                FuncMenu &menu = program.funcMenu();
                QtSerialPort qport;
                if (!qport.open(device, speed)) {
                    std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), qPrintable(qport.errorText()));
                    return 1;
                }
                CountingPort port(qport);
                test::LinkTicker ticker(link);
                ticker.listen(qport);
                program.usePort(&port);
                link.ackTick();  // both wait counters idle, as in a program that has run a while
                link.ansTick();

                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const Row &row = rows[i];
                    if (row.speed != speed || row.turnaround != turnaround)
                        continue;
                    link.setFastLink(row.fast);
                    link.setFastGap(row.gap);
                    st->IdCont = row.addressed ? 1 : 0;
                    results[i].push_back(transfer(link, ticker, port, row.reading, [&] {
                        if (row.reading)
                            ReadAll(*st, sender);
                        else
                            SendAll(*st, sender, menu);
                    }));
                }
                messages += static_cast<long>(ui.shown.size());
                if (firstMessage.empty() && !ui.shown.empty())
                    firstMessage = ui.texts().front();
                link.setPort(nullptr);
                qport.close();
            }
        }
    }

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const std::vector<Result> &rs = results[i];
        std::vector<double> ms, cpu;
        bool finished = true;
        long dropped = 0;
        for (const Result &r : rs) {
            ms.push_back(r.ms);
            cpu.push_back(r.cpuMs * 1000.0 / std::max(1, r.packets));
            finished = finished && r.finished;
            dropped += r.dropped;
        }
        const Result &last = rs.back();
        const double wireMs = last.bytes * 10.0 * 1000.0 / row.speed;
        const double t = median(ms);
        const std::string mode = row.fast ? "fast/" + std::to_string(row.gap) + "ms" : "tick";
        std::printf("  %-6d %-5s %-8s %-6s %-8s %7d %7d %9ld %9.0f %9.0f %7.3f %7.3f %9.0f%s\n", row.speed,
                    (std::to_string(row.turnaround) + "ms").c_str(), mode.c_str(),
                    row.addressed ? "ID" : "none", row.reading ? "read" : "send", last.packets,
                    last.replies, last.bytes, t, wireMs, t / (last.packets * 40.0), t / wireMs,
                    median(cpu), finished ? "" : "  (did not finish)");
        if (dropped)
            std::printf("         %ld packets refused by the full transmit queue\n", dropped);
    }
    if (messages)
        std::printf("  messages: %ld, first \"%s\"\n", messages, firstMessage.c_str());
    else
        std::printf("  messages: none\n");
    return 0;
}
