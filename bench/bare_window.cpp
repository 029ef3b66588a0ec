// The standalone bare Qt program bench_startup compares the program with: a
// QMainWindow of the program's size with a menu bar of one menu (or, with
// "empty", no text at all), reporting its first expose and first paint.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

#include "firstpaint.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(960, 640);
    if (!(argc >= 2 && std::strcmp(argv[1], "empty") == 0))
        window.menuBar()->addMenu("&File");
    scc::bench::FirstPaintWatch watch(window);
    window.show();
    return app.exec();
}
