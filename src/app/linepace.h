#pragma once
// When the window shows what the line brings. With Fast Link a transfer writes
// and reads many packets a tick; drawing each would repaint far more often
// than anyone can see. The first change after a quiet spell is shown at once;
// the changes that follow within the period are gathered and shown together
// when it ends, so a busy line is shown at most once a period and its latest
// state is on screen within one. Widget-free: the timer comes from a
// TimerSource, the showing is the caller's.
#include <functional>
#include <memory>

#include "app/linkdriver.h"

namespace scc {

class LinePace {
public:
    // show: brings the window up to date with everything gathered.
    LinePace(TimerSource &timers, int periodMs, std::function<void()> show);

    // Something to show has changed: shown now if the line was quiet for a
    // period, else when the running period ends.
    void changed();
    // A period runs: what changes now waits for its end.
    bool busy() const { return timer_->isActive(); }
    // Whether a change waits for the end of the period.
    bool gathered() const { return gathered_; }

private:
    void periodEnded();
    void show();

    int periodMs_;
    std::function<void()> show_;
    std::unique_ptr<DriverTimer> timer_;
    bool gathered_ = false;
};

}  // namespace scc
