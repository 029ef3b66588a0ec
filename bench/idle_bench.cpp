// Idle CPU and resident memory of the program: the main window shown, a setup
// opened, then left alone. Each run is a process of its own: the sample camera
// types with the sample setup and eight full-size camera types with a full
// setup (every definition table and both item directories full), on the demo
// line and over a pseudo-terminal to camsim; beside them the standalone bare
// main window with one menu (bench_bare_window, which links Qt Widgets only).
// The full setup is built over the loaded types, as the program saves one; a
// run whose setup raises a message fails loudly.
//
//   bench_idle [seconds] [camsim] [bare-window-program]
//                                   (default 60 s of idle time per run; needs a
//                                    display, e.g. xvfb-run, or QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testwindow.h"
#include "core/startup.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "fullsize.h"
#include "idlecpu.h"
#include "support/camsim.h"
#include "testdoubles.h"

namespace {

int child(int argc, char **argv, const std::string &types, const std::string &setup,
          const char *label, int seconds, const std::string &port)
{
    QApplication app(argc, argv);
    scc::TestWindow::Options options;
    options.port = port;
    options.typesFolder = types;
    options.quietMessages = true;
    scc::TestWindow window(options);
    window.show();
    window.openSetupFile(setup);
    if (!window.messages().empty()) {
        std::fprintf(stderr, "bench_idle: %s raised %zu message(s), the first \"%s\" (%s)\n", label,
                     window.messages().size(), window.messages().front().c_str(),
                     window.messageDetails().front().c_str());
        return 1;
    }
    scc::bench::measureIdle(app, label, seconds);
    return app.exec();
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 7 && std::strcmp(argv[1], "--child") == 0)
        return child(argc, argv, argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6]);
    QCoreApplication app(argc, argv);
    const int seconds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 60;
    const QString camsim = argc >= 3 ? argv[2] : QString(CAMSIM_PATH);
    const QString bareExe = argc >= 4 ? argv[3] : QString(BARE_WINDOW_PATH);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const std::string folder = dir.path().toStdString();
    {
        // Eight full-size types and a full setup of them, made over the loaded
        // types as the program would save it.
        auto st = scc::makeStore();
        scc::initialiseStore(*st);
        for (int n = 0; n < 8; ++n)
            scc::bench::writeFile(folder + "/full" + std::to_string(n) + ".fcl",
                                  scc::bench::fullSizeFcl(n));
        scc::test::RecordingNotifier ui;
        scc::FclFiles files(*st, ui, folder);
        files.FclListSet();
        for (int c = 1; c <= 8; ++c)
            st->CamInfo[c][0] = scc::bench::fullSizeCode(c - 1);
        files.reload();
        scc::bench::fillFullSetup(*st);
        if (!ui.shown.empty()) {
            std::fprintf(
                stderr,
                "bench_idle: loading the full-size types raised %zu message(s), the first \"%s\"\n",
                ui.shown.size(), ui.texts().front().c_str());
            return 1;
        }
        scc::CsdSave(*st, folder + "/full.csd");
    }
    // The cameras on a pseudo-terminal.
    scc::test::Camsim sim(camsim.toStdString());
    std::string error;
    if (!sim.start({}, error)) {
        std::fprintf(stderr, "bench_idle: %s\n", error.c_str());
        return 1;
    }
    const QString device = QString::fromStdString(sim.device());
    std::printf("idle program and a bare window, %d s each\n", seconds);
    std::fflush(stdout);
    const QString self = QCoreApplication::applicationFilePath();
    const QString secs = QString::number(seconds);
    const QString full = QString::fromStdString(folder),
                  fullSetup = QString::fromStdString(folder + "/full.csd");
    struct Run {
        QString exe;
        QStringList args;
    };
    // clang-format off
    const Run runs[] = {
        {bareExe, {"idle", secs, "bare main window (one menu):"}},
        {self, {"--child", SCC_SOURCE_DIR "/data/types", SCC_SOURCE_DIR "/data/types/demo.csd",
                 "sample types, sample setup, demo:", secs, "demo"}},
        {self, {"--child", full, fullSetup, "full-size types, full setup, demo:", secs, "demo"}},
        {self, {"--child", SCC_SOURCE_DIR "/data/types", SCC_SOURCE_DIR "/data/types/demo.csd",
                "sample types, sample setup, camsim:", secs, device}},
        {self, {"--child", full, fullSetup, "full-size types, full setup, camsim:", secs, device}},
    };
    // clang-format on
    int rc = 0;
    for (const Run &run : runs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(run.exe, run.args);
        if (!p.waitForFinished((seconds + 30) * 1000)) {
            std::fprintf(stderr, "a run did not finish\n");
            p.kill();
            p.waitForFinished();
            rc = 1;
        } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            rc = 1;
        }
    }
    return rc;
}
