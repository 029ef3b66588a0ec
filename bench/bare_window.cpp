// The standalone bare Qt program bench_startup and bench_idle compare the
// program with: a QMainWindow of the program's size with a menu bar of one
// menu (or, with "empty", no text at all), reporting its first expose and
// first paint; with "idle SECONDS LABEL", its CPU share and resident memory
// while it is left alone.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "firstpaint.h"
#if defined(__linux__)
#include "idlecpu.h"
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(960, 640);
    if (!(argc >= 2 && std::strcmp(argv[1], "empty") == 0))
        window.menuBar()->addMenu("&File");
#if defined(__linux__)
    if (argc >= 4 && std::strcmp(argv[1], "idle") == 0) {
        window.show();
        scc::bench::measureIdle(app, argv[3], std::max(1, std::atoi(argv[2])));
        return app.exec();
    }
#endif
    scc::bench::FirstPaintWatch watch(window);
    window.show();
    return app.exec();
}
