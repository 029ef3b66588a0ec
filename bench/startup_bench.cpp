// Start-up to the shown main window, beside a bare Qt main window.
//
// Writes 64 full-size function list files into a temporary folder, then starts
// itself again and again as a child process, in turn as the program (the main
// window over that folder and the simulated line, as "studiocam --types DIR
// --port demo" builds it) and as a bare QMainWindow. Each child reports the
// moment its window is first exposed; the figure is the time from starting the
// child to that moment. Prints the medians and the ratio program / bare.
//
// The bare main window has a menu bar with one menu, the least a program's
// window shows; the empty one shows no text at all and so never sets up Qt's
// fonts, which alone takes about as long as the rest of the program's start.
//
//   bench_startup [runs]          (default 9 pairs; needs a display, e.g. xvfb-run)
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

#include "app/mainwindow.h"
#include "fullsize.h"

namespace {

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time the process has used so far, in milliseconds (0 where unknown).
double cpuMs()
{
#if defined(__unix__)
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
#else
    return 0;
#endif
}

// Prints the time of the first expose of the window and ends the process there.
class ExposeWatch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                std::printf("%lld %.3f\n", static_cast<long long>(nowNs()), cpuMs());
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }
};

int child(int argc, char **argv, bool program, bool withMenu, const char *folder)
{
    QApplication app(argc, argv);
    ExposeWatch watch;
    std::unique_ptr<QMainWindow> window;
    if (program) {
        scc::MainWindow::Options options;
        options.port = "demo";
        options.typesFolder = folder;
        window = std::make_unique<scc::MainWindow>(options);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(960, 640);
        // The least a program's main window shows: a menu bar with one menu.
        // Its text makes Qt set up its fonts, as any window with a caption does.
        if (withMenu)
            window->menuBar()->addMenu("&File");
    }
    window->winId();  // makes the native window, so the filter sees its first expose
    window->windowHandle()->installEventFilter(&watch);
    window->show();
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
    double ms = -1;   // from starting the child to its first expose; negative on failure
    double cpu = 0;   // CPU time the child had used by then
};

Run runChild(const QString &self, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t start = nowNs();
    p.start(self, args);
    Run run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
    bool ok = false;
    const long long shown = out.value(0).toLongLong(&ok);
    if (ok) {
        run.ms = (shown - start) / 1e6;
        run.cpu = out.value(1).toDouble();
    }
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const bool program = std::strcmp(argv[2], "program") == 0;
        const bool withMenu = std::strcmp(argv[2], "bare") == 0;
        return child(argc, argv, program, withMenu, argc >= 4 ? argv[3] : ".");
    }
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 9;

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
    std::printf("start-up to the shown main window, %d runs each, platform %s\n", runs,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                    ? "default"
                    : qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM")));
    std::printf("  folder: 64 full-size function list files, %.1f MB\n", bytes / 1e6);

    const QString self = QCoreApplication::applicationFilePath();
    const QStringList programArgs{"--child", "program", dir.path()};
    const QStringList bareArgs{"--child", "bare"};
    const QStringList emptyArgs{"--child", "empty"};
    // One warm-up of each, then the three in turn so a drift of the machine's
    // speed affects them alike.
    runChild(self, programArgs);
    runChild(self, bareArgs);
    runChild(self, emptyArgs);
    std::vector<double> prog, bare, empty, ratio, emptyRatio, cpuRatio;
    for (int i = 0; i < runs; ++i) {
        const Run ra = runChild(self, programArgs);
        const Run rb = runChild(self, bareArgs);
        const Run re = runChild(self, emptyArgs);
        const double a = ra.ms, b = rb.ms, e = re.ms;
        if (a < 0 || b < 0 || e < 0) {
            std::fprintf(stderr, "a child did not show its window (is there a display?)\n");
            return 1;
        }
        prog.push_back(a);
        bare.push_back(b);
        empty.push_back(e);
        ratio.push_back(a / b);
        emptyRatio.push_back(a / e);
        if (rb.cpu > 0)
            cpuRatio.push_back(ra.cpu / rb.cpu);
    }
    auto row = [](const char *what, const std::vector<double> &v) {
        std::printf("  %-34s median %7.1f ms  (min %.1f, max %.1f)\n", what, median(v),
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    row("program:", prog);
    row("bare main window (one menu):", bare);
    row("empty main window (no text):", empty);
    std::printf("  ratio program / bare main window:  median %.2f  (pair by pair, min %.2f, max %.2f)\n",
                median(ratio), *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()));
    std::printf("  ratio program / empty main window: median %.2f\n", median(emptyRatio));
    // The CPU time each used until its first expose: less disturbed by other
    // work on the machine than the time on the clock.
    if (!cpuRatio.empty())
        std::printf("  CPU time until shown, program / bare: median %.2f\n", median(cpuRatio));
    return 0;
}
