#pragma once
// The link driver's timers and ports on Qt: QTimer, the real serial port and
// the built-in demo line.
#include <QObject>

#include "app/linkdriver.h"

namespace scc {

// QTimers, children of one object, each named as asked ("Timer1", ...).
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<DriverTimer> make(const std::string &name, bool singleShot, bool precise,
                                      std::function<void()> fire) override;
    // The parent of every timer made (tests find them by name).
    QObject &timers() { return parent_; }

private:
    QObject parent_;
};

// "demo": the simulated cameras; any other name: the real device.
class SystemPorts final : public PortOpener {
public:
    std::unique_ptr<SerialPort> open(const std::string &device, int bitsPerSecond,
                                     const Handlers &handlers, std::string &error) override;
};

}  // namespace scc
