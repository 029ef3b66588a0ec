#pragma once
// A link without a program, driven as the link driver drives the program's:
// the link tick and the acknowledge and answer ticks on Qt timers at the
// program's periods, and for Fast Link the port's ready-read and the wake-ups
// the link asks for. For tests and benchmarks of the bare link on a real line.
#include <QTimer>
#include <functional>
#include <memory>

#include "app/qtdriver.h"
#include "link/link.h"

namespace scc {
class QtSerialPort;
}

namespace scc::test {

class LinkTicker final : private LinkListener {
public:
    explicit LinkTicker(Link &link);
    ~LinkTicker() override;
    LinkTicker(const LinkTicker &) = delete;
    LinkTicker &operator=(const LinkTicker &) = delete;

    // The port's bytes go to the link as they come (it reads them only with
    // Fast Link on).
    void listen(QtSerialPort &port);
    // The three ticks start (from now) and stop.
    void start();
    void stop();
    // Called after each link tick, and after the link has handled bytes that
    // came (so a watcher sees an exchange end when its last byte is in).
    std::function<void()> ticked, received;

private:
    void wakeRequested(std::chrono::microseconds delay) override { wake_->startAfter(delay); }

    Link &link_;
    QTimer tick_, ack_, answer_;
    QtTimerSource timers_;  // the wake to the microsecond, as the program's driver has it
    std::unique_ptr<DriverTimer> wake_;
};

}  // namespace scc::test
