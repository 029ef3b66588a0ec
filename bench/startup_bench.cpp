// Start-up to the first painted frame of the main window, beside a standalone
// bare Qt program.
//
// Writes 64 full-size function list files into a temporary folder, then starts
// in turn, again and again: itself as the program (the main window over that
// folder and the simulated line, as "studiocam --types DIR --port demo" builds
// it), and the small bench_bare_window program, which shows a bare QMainWindow
// and links nothing else. Each child reports the moment its window is first
// exposed and the moment its first frame has been painted and flushed, with
// the CPU time used by each; the figures are from starting the child. Prints
// the medians and the ratios program / bare, pair by pair.
//
// The bare main window has a menu bar with one menu, the least a program's
// window shows; the empty one shows no text at all and so never sets up Qt's
// fonts.
//
//   bench_startup [runs] [bare-window-program]   (default 9 runs; needs a display,
//                                                 e.g. xvfb-run)
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__unix__)
#include <sys/resource.h>
#endif

#include "testwindow.h"
#include "firstpaint.h"
#include "fullsize.h"

namespace {

int child(int argc, char **argv, const char *folder)
{
    QApplication app(argc, argv);
    scc::TestWindow::Options options;
    options.port = "demo";
    options.typesFolder = folder;
    scc::TestWindow window(options);
    scc::bench::FirstPaintWatch watch(window);
    window.show();
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
    double exposeMs = -1;  // from starting the child to its first expose; negative on failure
    double exposeCpu = 0;  // CPU time the child had used by then
    double paintMs = -1;   // to its first painted frame
    double paintCpu = 0;
};

Run runChild(const QString &self, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long start = scc::bench::nowNs();
    p.start(self, args);
    Run run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
    bool ok = false, ok2 = false;
    const long long exposed = out.value(0).toLongLong(&ok);
    const long long painted = out.value(2).toLongLong(&ok2);
    if (ok && ok2 && exposed > 0) {
        run.exposeMs = (exposed - start) / 1e6;
        run.exposeCpu = out.value(1).toDouble();
        run.paintMs = (painted - start) / 1e6;
        run.paintCpu = out.value(3).toDouble();
    }
    return run;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, argv[2]);
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;
    const QString bareExe = argc >= 3 ? argv[2] : QString(BARE_WINDOW_PATH);

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::size_t bytes = 0;
    for (int n = 0; n < 64; ++n) {
        const std::string text = scc::bench::fullSizeFcl(n);
        bytes += text.size();
        const QString path = dir.filePath(QString("type%1.fcl").arg(n, 2, 10, QChar('0')));
        if (!scc::bench::writeFile(path.toStdString(), text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("start-up to the first painted frame, %d runs each, platform %s\n", runs,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                    ? "default"
                    : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    std::printf("  folder: 64 full-size function list files, %.1f MB\n", bytes / 1e6);
    std::printf("  bare: the standalone %s\n", qPrintable(bareExe));

    const QString self = QCoreApplication::applicationFilePath();
    struct Who {
        const char *name;
        QString exe;
        QStringList args;
        std::vector<Run> runs;
    };
    Who who[] = {{"program", self, {"--child", dir.path()}, {}},
                 {"bare main window (one menu)", bareExe, {}, {}},
                 {"empty main window (no text)", bareExe, {"empty"}, {}}};
    // One warm-up of each, then the three in turn so a drift of the machine's
    // speed affects them alike.
    for (Who &w : who)
        runChild(w.exe, w.args);
    for (int i = 0; i < runs; ++i) {
        for (Who &w : who) {
            const Run r = runChild(w.exe, w.args);
            if (r.paintMs < 0) {
                std::fprintf(stderr, "%s did not paint its window (is there a display?)\n", w.name);
                return 1;
            }
            w.runs.push_back(r);
        }
    }
    auto medianOf = [](const std::vector<Run> &rs, double Run::*field) {
        std::vector<double> v;
        for (const Run &r : rs)
            v.push_back(r.*field);
        return median(v);
    };
    std::printf("  %-30s %12s %12s %14s %14s\n", "median of each", "expose ms", "paint ms",
                "CPU@expose ms", "CPU@paint ms");
    for (const Who &w : who)
        std::printf("  %-30s %12.1f %12.1f %14.1f %14.1f\n", w.name,
                    medianOf(w.runs, &Run::exposeMs), medianOf(w.runs, &Run::paintMs),
                    medianOf(w.runs, &Run::exposeCpu), medianOf(w.runs, &Run::paintCpu));
    // Pair by pair: program run i against bare run i.
    auto ratio = [&](int other, double Run::*field) {
        std::vector<double> v;
        for (int i = 0; i < runs; ++i)
            v.push_back(who[0].runs[static_cast<std::size_t>(i)].*field /
                        who[other].runs[static_cast<std::size_t>(i)].*field);
        return v;
    };
    auto line = [](const char *what, const std::vector<double> &v) {
        std::printf("  %-44s median %.2f  (min %.2f, max %.2f)\n", what, median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    line("program / bare, to first paint:", ratio(1, &Run::paintMs));
    line("program / bare, CPU until first paint:", ratio(1, &Run::paintCpu));
    line("program / bare, to first expose:", ratio(1, &Run::exposeMs));
    line("program / bare, CPU until first expose:", ratio(1, &Run::exposeCpu));
    line("program / empty, to first paint:", ratio(2, &Run::paintMs));
    return 0;
}
