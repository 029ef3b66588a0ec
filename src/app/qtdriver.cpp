#include "app/qtdriver.h"

#include <QTimer>

#include "link/qtserialport.h"
#include "sim/simport.h"

namespace scc {

namespace {
class QtDriverTimer final : public DriverTimer {
public:
    QtDriverTimer(QObject &parent, const std::string &name, bool singleShot, bool precise,
                  std::function<void()> fire)
        : timer_(new QTimer(&parent))
    {
        timer_->setObjectName(QString::fromStdString(name));
        timer_->setSingleShot(singleShot);
        if (precise)
            timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
    }
    ~QtDriverTimer() override { delete timer_; }
    void start(int ms) override { timer_->start(ms); }
    void stop() override { timer_->stop(); }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer *timer_;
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
