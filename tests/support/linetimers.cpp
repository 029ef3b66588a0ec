#include "support/linetimers.h"

#include <QCoreApplication>
#include <algorithm>

namespace scc::test {

struct LineTimers::Timer final : DriverTimer {
    Timer(LineTimers &c, std::string n, bool once, std::function<void()> f)
        : clock(&c), name(std::move(n)), singleShot(once), fire(std::move(f))
    {}
    ~Timer() override
    {
        if (clock) {
            auto &list = clock->timers_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    void start(int ms) override
    {
        interval = std::max(0, ms);
        due = clock ? clock->now_ + interval : 0;
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }

    LineTimers *clock;  // null once the clock is gone
    std::string name;
    bool singleShot;
    std::function<void()> fire;
    long interval = 0;
    long due = 0;
    bool active = false;
};

LineTimers::LineTimers() { real_.start(); }

LineTimers::~LineTimers()
{
    for (Timer *t : timers_)
        t->clock = nullptr;
}

std::unique_ptr<DriverTimer> LineTimers::make(const std::string &name, bool singleShot, bool,
                                              std::function<void()> fire)
{
    auto timer = std::make_unique<Timer>(*this, name, singleShot, std::move(fire));
    timers_.push_back(timer.get());
    return timer;
}

bool LineTimers::isActive(const std::string &name) const
{
    for (const Timer *t : timers_)
        if (t->name == name)
            return t->active;
    return false;
}

LineTimers::Timer *LineTimers::next() const
{
    Timer *first = nullptr;
    for (Timer *t : timers_)
        if (t->active && (!first || t->due < first->due))
            first = t;
    return first;
}

bool LineTimers::run(const std::function<bool()> &done, long ms)
{
    const long end = now_ + ms;
    // Line time stood still since the last run: it goes on from now.
    offset_ = now_ - static_cast<long>(real_.elapsed());
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            return true;
        if (now_ >= end)
            return false;
        Timer *t = next();
        const long target = t ? std::min(t->due, end) : end;
        const long reached = realNow();
        if (reached < target && !(skip_ && skip_())) {
            // Real time has to pass: wait for it or for an event.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            static_cast<int>(std::min<long>(target - reached, 5)));
            continue;
        }
        // Moved on early, or late behind a held loop: real time counts on from here.
        now_ = target;
        offset_ = now_ - static_cast<long>(real_.elapsed());
        if (!t || t->due > now_)
            continue;
        if (t->singleShot)
            t->active = false;
        else
            t->due = now_ + std::max(1L, t->interval);
        t->fire();
    }
}

}  // namespace scc::test
