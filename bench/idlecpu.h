#pragma once
// What bench_idle reads of a child process left alone: its CPU time over a
// stretch of idle time and its resident memory. Shared by the program's runs
// and the standalone bare window, so both are measured alike.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace scc::bench {

inline double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
inline double statusMb(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return -1;
}

// One second to settle (the first paint, a setup's redraw), then `seconds` of
// idle time; prints the CPU share and resident memory under `label` and quits
// the application.
inline void measureIdle(QCoreApplication &app, const char *label, int seconds)
{
    static double cpuStart = 0;
    QTimer::singleShot(1000, &app, [] { cpuStart = cpuSeconds(); });
    QTimer::singleShot(1000 + seconds * 1000, &app, [&app, label, seconds] {
        const double cpu = cpuSeconds() - cpuStart;
        std::printf("  %-36s idle CPU %5.2f %% of one core   resident %6.1f MB (peak %.1f MB)\n",
                    label, 100.0 * cpu / seconds, statusMb("VmRSS:"), statusMb("VmHWM:"));
        std::fflush(stdout);
        app.quit();
    });
}

}  // namespace scc::bench
