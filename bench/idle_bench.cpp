// Idle CPU and resident memory of the program: the main window shown on the
// simulated line, a setup opened, then left alone. Two runs, each in a process
// of its own: the sample camera types with the sample setup, and eight
// full-size camera types with a full setup (every definition table and both
// item directories full).
//
//   bench_idle [seconds]      (default 10 of idle time per run; needs a display,
//                              e.g. xvfb-run, or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "app/mainwindow.h"
#include "core/startup.h"
#include "files/csdfile.h"
#include "fullsize.h"

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
double statusMb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return -1;
}

int child(int argc, char **argv, const std::string &types, const std::string &setup,
          const char *label, int seconds)
{
    QApplication app(argc, argv);
    scc::MainWindow::Options options;
    options.port = "demo";
    options.typesFolder = types;
    options.quietMessages = true;
    scc::MainWindow window(options);
    window.show();
    window.openSetupFile(setup);
    double cpuStart = 0;
    // One second to settle (the first paint, the setup's redraw), then idle.
    QTimer::singleShot(1000, &app, [&] { cpuStart = cpuSeconds(); });
    QTimer::singleShot(1000 + seconds * 1000, &app, [&] {
        const double cpu = cpuSeconds() - cpuStart;
        std::printf("  %-36s idle CPU %5.2f %% of one core   resident %6.1f MB (peak %.1f MB)\n",
                    label, 100.0 * cpu / seconds, statusMb("VmRSS:"), statusMb("VmHWM:"));
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 6 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, argv[2], argv[3], argv[4], std::atoi(argv[5]));
    QCoreApplication app(argc, argv);
    const int seconds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 10;

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();
    {
        // Eight full-size types and a full setup of them.
        auto st = scc::makeStore();
        scc::initialiseStore(*st);
        for (int n = 0; n < 8; ++n)
            scc::bench::writeFile(folder + "/full" + std::to_string(n) + ".fcl",
                                  scc::bench::fullSizeFcl(n));
        scc::bench::fillFullSetup(*st);
        scc::CsdSave(*st, folder + "/full.csd");
    }
    std::printf("idle program on the simulated line, %d s each\n", seconds);
    std::fflush(stdout);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList runs[] = {
        {"--child", SCC_SOURCE_DIR "/data/types", SCC_SOURCE_DIR "/data/types/demo.csd",
         "sample types, sample setup:", QString::number(seconds)},
        {"--child", QString::fromStdString(folder), QString::fromStdString(folder + "/full.csd"),
         "eight full-size types, full setup:", QString::number(seconds)},
    };
    for (const QStringList &args : runs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(self, args);
        if (!p.waitForFinished((seconds + 30) * 1000)) {
            std::fprintf(stderr, "a run did not finish\n");
            p.kill();
            p.waitForFinished();
            return 1;
        }
    }
    return 0;
}
