#pragma once
// Waiting with Qt's event loop running (and so the program's timers and
// sockets), as tests and benchmarks do.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace scc::test {

// Runs the event loop until done() or ms of real time; false when the time ran
// out. pauseUs: the rest between looks (a benchmark timing to the millisecond
// takes a short one).
inline bool runUntil(const std::function<bool()> &done, int ms = 4000, int pauseUs = 1000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(static_cast<unsigned long>(pauseUs));
    }
    return true;
}

}  // namespace scc::test
