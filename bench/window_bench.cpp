// The main window during a transfer: read all and send all of a full-size
// camera type from the shown window over a pseudo-terminal to camsim, on the
// link tick and with Fast Link, timed and with the CPU time the program's
// process spends per packet (the link, the reply decoders, the panel and the
// monitor labels it redraws).
//
//   bench_window [runs] [camsim] [tick|fast[-read|-send]]
//       default 3 runs, medians, every transfer; needs a display, e.g.
//       xvfb-run. One mode or one transfer alone serves a profile: under
//       callgrind, --toggle-collect='*transfer*' collects the transfers only.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "testwindow.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "fullsize.h"
#include "link/link.h"
#include "support/camsim.h"

namespace {

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Result {
    int packets = 0;
    double ms = 0;
    double cpuPerPacketUs = 0;
    bool finished = false;
};

// Not inlined, so that a profiler can collect it alone.
[[gnu::noinline]] Result transfer(scc::TestWindow &w, bool reading)
{
    scc::Link &link = w.link();
    Result r;
    const long replies = link.counters().replies;
    const double cpu = cpuMs();
    QElapsedTimer clock;
    clock.start();
    if (reading)
        w.READ_Click();
    else
        w.SEND_Click();
    r.packets = link.SendCnt();
    // Looked at 100 times a second: little beside the window's own work.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (link.SendCnt() == 0 && link.AckTimer() == -1 && link.AnsTimer() == -1 &&
            (!reading || link.counters().replies - replies >= r.packets)) {
            r.finished = true;
            loop.quit();
        } else if (clock.elapsed() > 60000) {
            loop.quit();
        }
    });
    check.start(10);
    loop.exec();
    r.ms = clock.nsecsElapsed() / 1e6;
    r.cpuPerPacketUs = (cpuMs() - cpu) * 1000.0 / std::max(1, r.packets);
    return r;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString camsim = argc >= 3 && argv[2][0] ? argv[2] : QString(CAMSIM_PATH);
    const std::string only = argc >= 4 ? argv[3] : "";

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    scc::bench::writeFile(dir.filePath("full.fcl").toStdString(), scc::bench::fullSizeFcl(0));

    scc::test::Camsim sim(camsim.toStdString());
    std::string error;
    if (!sim.start({"--turnaround", "0"}, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string device = sim.device();

    scc::TestWindow::Options options;
    options.port = device;
    options.typesFolder = dir.path().toStdString();
    options.quietMessages = true;
    scc::TestWindow w(options);
    w.show();
    w.store().CamInfo[1][0] = scc::bench::fullSizeCode(0);
    w.store().CamInfo[1][1] = "1";
    w.fclFiles().reload();
    // Half a second for the first paint and both wait counters to settle.
    QEventLoop settle;
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();

    std::printf("the shown main window over a pseudo-terminal to camsim (answering at once), "
                "full-size type, median of %d run(s), 9600 bit/s\n",
                runs);
    std::printf("  %-5s %-9s %8s %10s %14s\n", "mode", "transfer", "packets", "time ms",
                "CPU us/packet");
    for (bool fast : {false, true}) {
        const std::string mode = fast ? "fast" : "tick";
        if (!only.empty() && only.rfind(mode, 0) != 0)
            continue;
        w.FastLink_Click(fast);
        for (bool reading : {true, false}) {
            if (only.size() > mode.size() && only != mode + (reading ? "-read" : "-send"))
                continue;
            std::vector<double> ms, cpu;
            int packets = 0;
            bool finished = true;
            for (int i = 0; i < runs; ++i) {
                const Result r = transfer(w, reading);
                ms.push_back(r.ms);
                cpu.push_back(r.cpuPerPacketUs);
                packets = r.packets;
                finished = finished && r.finished;
            }
            std::printf("  %-5s %-9s %8d %10.0f %14.0f%s\n", fast ? "fast" : "tick",
                        reading ? "read all" : "send all", packets, median(ms), median(cpu),
                        finished ? "" : "  (did not finish)");
        }
    }
    if (!w.messages().empty())
        std::printf("  messages: %zu, first \"%s\"\n", w.messages().size(),
                    w.messages().front().c_str());
    else
        std::printf("  messages: none\n");
    return 0;
}
