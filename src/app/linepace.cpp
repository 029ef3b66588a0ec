#include "app/linepace.h"

namespace scc {

LinePace::LinePace(TimerSource &timers, int periodMs, std::function<void()> show)
    : periodMs_(periodMs), show_(std::move(show))
{
    timer_ = timers.make("LinePace", true, false, [this] { periodEnded(); });
}

void LinePace::changed()
{
    if (busy()) {
        gathered_ = true;
        return;
    }
    show();
}

void LinePace::periodEnded()
{
    // Nothing came during the period: the line is quiet and the next change
    // is shown at once.
    if (gathered_)
        show();
}

void LinePace::show()
{
    gathered_ = false;
    timer_->start(periodMs_);
    show_();
}

}  // namespace scc
