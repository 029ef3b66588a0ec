#pragma once
// What bench_startup reads of a child process: the moment its main window was
// first exposed and the moment its first frame was painted and handed to the
// window system, with the CPU time used by each. Shared by the benchmark's own
// children and the standalone bare window, so both are measured alike.
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace scc::bench {

inline long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time the process has used so far, in milliseconds (0 where unknown).
inline double cpuMs()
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

// Watches a top-level widget: notes its first expose and its first paint, and
// once the event that painted it has been handled (the frame flushed to the
// window system) prints "exposeNs exposeCpu paintNs paintCpu" and ends the
// process.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget &widget) : widget_(widget)
    {
        widget.winId();  // makes the native window, so its first expose is seen
        widget.windowHandle()->installEventFilter(this);
        widget.installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched == widget_.windowHandle() &&
            exposeNs_ == 0 && widget_.windowHandle()->isExposed()) {
            exposeNs_ = nowNs();
            exposeCpu_ = cpuMs();
        } else if (event->type() == QEvent::Paint && watched == &widget_ && !painted_) {
            painted_ = true;
            // The paint runs inside the event that flushes the frame; what is
            // queued now runs after that event has been handled.
            QTimer::singleShot(0, [this] {
                std::printf("%lld %.3f %lld %.3f\n", exposeNs_, exposeCpu_, nowNs(), cpuMs());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QWidget &widget_;
    long long exposeNs_ = 0;
    double exposeCpu_ = 0;
    bool painted_ = false;
};

}  // namespace scc::bench
