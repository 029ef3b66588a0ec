#pragma once
// The link driver's timers on line time, for tests and benchmarks that run the
// program's event loop: a clock of their own that keeps pace with real time
// while the line has something to wait for, and moves straight on to the next
// timer while it has nothing to wait for (skip() says when).
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/linkdriver.h"

namespace scc::test {

class LineTimers final : public TimerSource {
public:
    LineTimers();
    ~LineTimers() override;

    std::unique_ptr<DriverTimer> make(const std::string &name, bool singleShot, bool precise,
                                      std::function<void()> fire) override;

    // True when real time could change nothing of what the next timer finds
    // (nothing is awaited from the far end, or what is awaited has come), so
    // the clock may move on to it at once. Unset: real time always passes.
    void setSkip(std::function<bool()> skip) { skip_ = std::move(skip); }

    // Runs Qt's event loop and the timers until done() holds (true) or ms of
    // line time have passed (false). A timer fires when real time has reached
    // it or skip() allows; one that real time passed while the loop was held
    // (a modal box, a slow machine) fires once, late, as a Qt timer would, and
    // line time goes on from there.
    bool run(const std::function<bool()> &done, long ms);

    // Milliseconds of line time since the timers were made.
    long now() const { return now_; }
    // Whether the timer of that name runs (false for one never made).
    bool isActive(const std::string &name) const;

    struct Timer;

private:
    Timer *next() const;
    long realNow() const { return static_cast<long>(real_.elapsed()) + offset_; }

    std::vector<Timer *> timers_;  // in the order made
    std::function<bool()> skip_;
    QElapsedTimer real_;
    long offset_ = 0;  // line time minus real time
    long now_ = 0;
};

}  // namespace scc::test
