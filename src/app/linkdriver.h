#pragma once
// Drives the program's link: its timers at the program's periods (the link
// tick, the acknowledge and answer time-outs, and Fast Link's wake-up and demo
// poll), the port it uses (real or the simulated demo line: choosing, opening,
// losing it and opening another) and the modal gate (no timer of the link
// ticks while a modal box is open). The timers and the ports come from the
// outside, so tests run it on line time over a port of their own.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "link/link.h"
#include "link/linkstatus.h"

namespace scc {

class Program;

// One timer: periodic or single-shot as made, calls back on the loop.
class DriverTimer {
public:
    virtual ~DriverTimer() = default;
    virtual void start(int ms) = 0;
    // Starts it to fire after `delay`; a timer that counts whole milliseconds
    // rounds up.
    virtual void startAfter(std::chrono::microseconds delay)
    {
        start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(delay).count()));
    }
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // precise: to the millisecond (Fast Link's timers).
    virtual std::unique_ptr<DriverTimer> make(const std::string &name, bool singleShot,
                                              bool precise, std::function<void()> fire) = 0;
};

// Opens the ports the operator chooses.
class PortOpener {
public:
    struct Handlers {
        std::function<void()> ready;                    // bytes have come (may be left unused)
        std::function<void(const std::string &)> lost;  // the open port failed for good
    };
    virtual ~PortOpener() = default;
    // nullptr with the reason in error when the device cannot be opened.
    virtual std::unique_ptr<SerialPort> open(const std::string &device, int bitsPerSecond,
                                             const Handlers &handlers, std::string &error) = 0;
};

// The device name of the built-in simulated cameras.
constexpr const char *kDemoPort = "demo";

class LinkDriver final : private LinkListener {
public:
    // What the driver tells of the port: "port DEVICE", "port none", "port lost".
    using PortListener = std::function<void(const std::string &event)>;

    LinkDriver(Program &program, Notifier &ui, TimerSource &timers, PortOpener &ports);
    ~LinkDriver() override;
    LinkDriver(const LinkDriver &) = delete;
    LinkDriver &operator=(const LinkDriver &) = delete;

    // Whether the port messages point to Setup > Serial Port: a station
    // without a window has no such menu.
    void setMenuHints(bool on) { menuHints_ = on; }

    // The link tick starts; stop() ends every timer of the link.
    void start();
    void stop();

    // Opens another port ("demo", a device path; empty: the platform's port 1);
    // the queue is kept. A port that cannot be opened is told, and what waits
    // is dropped.
    void choosePort(const std::string &device);
    // Lets go of the port (shut-down).
    void closePort();
    const std::string &portName() const { return portName_; }
    // True while a port (or the simulated line) is open.
    bool portOpen() const;
    LinkStatus::Port portState() const;
    // Devices chosen in this run that the system may not list (typed in, a
    // symbolic link, a port since unplugged), to offer again.
    const std::vector<std::string> &chosenPorts() const { return chosenPorts_; }
    // The line speed ("9600" or "19200"): the store's and the open port's.
    void setSpeed(const std::string &speed);

    // Setup > "Fast Link".
    void setFastLink(bool on);
    // Timer2 and Timer3, as the acknowledge checking asks.
    void setAckTimersEnabled(bool on);

    void setPortListener(PortListener listener) { portListener_ = std::move(listener); }
    // Called after each link tick (the window's monitor labels).
    void setTickListener(std::function<void()> listener) { tickListener_ = std::move(listener); }

    // "The N commands waiting were dropped." and its one and none forms.
    static std::string droppedText(int dropped);

private:
    // Fast Link asks to be woken: at once, or once the gap has passed.
    void wakeRequested(std::chrono::microseconds delay) override;
    void linkTick();
    void pollDemoLine();
    void portLost(const std::string &reason);
    void tell(const std::string &event);

    Program &program_;
    Notifier &ui_;
    bool menuHints_ = true;
    PortOpener &ports_;
    std::unique_ptr<SerialPort> port_;
    std::string portName_;
    bool portLost_ = false;  // the port in portName_ was open and failed
    std::string lostReason_;
    std::vector<std::string> chosenPorts_;
    PortListener portListener_;
    std::function<void()> tickListener_;
    std::unique_ptr<DriverTimer> timer1_;     // link tick
    std::unique_ptr<DriverTimer> timer2_;     // acknowledge time-out
    std::unique_ptr<DriverTimer> timer3_;     // answer time-out
    std::unique_ptr<DriverTimer> fastWake_;   // Fast Link: the link asked to be woken
    std::unique_ptr<DriverTimer> fastPoll_;   // Fast Link on the demo line: its answers
    std::unique_ptr<DriverTimer> lostLater_;  // tells a lost port once its operation has returned
};

}  // namespace scc
