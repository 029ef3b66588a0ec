#include "app/qtdriver.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

#include "link/qtserialport.h"
#include "sim/simport.h"

namespace scc {

namespace {
class QtDriverTimer final : public DriverTimer {
public:
    QtDriverTimer(QObject &parent, const std::string &name, bool singleShot, bool precise,
                  std::function<void()> fire)
        : timer_(new QTimer(&parent)), fire_(std::move(fire))
    {
        timer_->setObjectName(QString::fromStdString(name));
        timer_->setSingleShot(singleShot);
        if (precise)
            timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fire_(); });
#ifdef __linux__
        // Qt's timers count whole milliseconds; a precise single shot also
        // waits to the microsecond on a timer descriptor, so a pause of 1.5 ms
        // takes 1.5 ms and not 2.
        if (precise && singleShot) {
            fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
            if (fd_ >= 0) {
                notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, timer_);
                QObject::connect(notifier_, &QSocketNotifier::activated, timer_, [this] {
                    if (drain() && armed_) {
                        armed_ = false;
                        fire_();
                    }
                });
            }
        }
#endif
    }
    ~QtDriverTimer() override
    {
        delete timer_;  // and the notifier with it
#ifdef __linux__
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    void start(int ms) override
    {
        disarm();
        timer_->start(ms);
    }
    void startAfter(std::chrono::microseconds delay) override
    {
#ifdef __linux__
        if (fd_ >= 0 && delay.count() > 0) {
            timer_->stop();
            drain();
            itimerspec at{};
            at.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000000);
            at.it_value.tv_nsec = static_cast<long>(delay.count() % 1000000) * 1000;
            if (::timerfd_settime(fd_, 0, &at, nullptr) == 0) {
                armed_ = true;
                return;
            }
        }
#endif
        DriverTimer::startAfter(delay);
    }
    void stop() override
    {
        disarm();
        timer_->stop();
    }
    bool isActive() const override { return armed_ || timer_->isActive(); }

private:
    void disarm()
    {
#ifdef __linux__
        if (armed_) {
            const itimerspec off{};
            ::timerfd_settime(fd_, 0, &off, nullptr);
            drain();
        }
#endif
        armed_ = false;
    }
    // Takes the expirations counted so far; whether there were any.
    bool drain()
    {
#ifdef __linux__
        std::uint64_t expired = 0;
        return ::read(fd_, &expired, sizeof expired) == static_cast<ssize_t>(sizeof expired);
#else
        return false;
#endif
    }

    QTimer *timer_;
    std::function<void()> fire_;
    bool armed_ = false;
#ifdef __linux__
    int fd_ = -1;
    QSocketNotifier *notifier_ = nullptr;
#endif
};
}  // namespace

std::unique_ptr<DriverTimer> QtTimerSource::make(const std::string &name, bool singleShot,
                                                 bool precise, std::function<void()> fire)
{
    return std::make_unique<QtDriverTimer>(parent_, name, singleShot, precise, std::move(fire));
}

std::unique_ptr<SerialPort> SystemPorts::open(const std::string &device, int bitsPerSecond,
                                              const Handlers &handlers, std::string &error)
{
    if (device == kDemoPort) {
        auto sim = std::make_unique<SimulatedPort>();
        sim->setSpeed(bitsPerSecond);
        return sim;
    }
    auto real = std::make_unique<QtSerialPort>();
    if (!real->open(device, bitsPerSecond)) {
        error = real->errorText().toStdString();
        return nullptr;
    }
    if (handlers.ready)
        real->setReadyReadHandler(handlers.ready);
    if (handlers.lost)
        real->setLostHandler(
            [lost = handlers.lost](const QString &reason) { lost(reason.toStdString()); });
    return real;
}

}  // namespace scc
