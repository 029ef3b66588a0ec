#include "app/linkdriver.h"

#include <algorithm>

#include "core/modalgate.h"
#include "link/link.h"
#include "link/qtserialport.h"
#include "program/program.h"

namespace scc {

LinkDriver::LinkDriver(Program &program, Notifier &ui, TimerSource &timers, PortOpener &ports)
    : program_(program), ui_(ui), ports_(ports)
{
    Link &link = program_.link();
    // No timer of the link ticks while a modal box waits for the operator.
    timer1_ = timers.make("Timer1", false, false, [this] { linkTick(); });
    timer2_ = timers.make("Timer2", false, false, [&link] {
        if (!modalOpen())
            link.ackTick();
    });
    timer3_ = timers.make("Timer3", false, false, [&link] {
        if (!modalOpen())
            link.ansTick();
    });
    fastWake_ = timers.make("FastWake", true, true, [this, &link] {
        if (!modalOpen())
            link.wake();
        // A packet the wake sent is answered on the demo line without a tick.
        pollDemoLine();
    });
    fastPoll_ = timers.make("FastPoll", false, true, [&link] {
        if (!modalOpen())
            link.receive();
    });
    lostLater_ = timers.make("PortLost", true, false, [this] {
        if (port_)  // not replaced by another port meanwhile
            portLost(lostReason_);
    });
    link.subscribe(this);
}

void LinkDriver::wakeRequested(std::chrono::microseconds delay) { fastWake_->startAfter(delay); }

LinkDriver::~LinkDriver()
{
    stop();
    program_.link().unsubscribe(this);
    closePort();
}

void LinkDriver::start() { timer1_->start(Program::kLinkTickMs); }

void LinkDriver::stop()
{
    for (DriverTimer *t : {timer1_.get(), timer2_.get(), timer3_.get(), fastWake_.get(),
                           fastPoll_.get(), lostLater_.get()})
        t->stop();
}

void LinkDriver::linkTick()
{
    if (!modalOpen())
        program_.link().linkTick();
    if (tickListener_)
        tickListener_();
    pollDemoLine();
}

void LinkDriver::setAckTimersEnabled(bool on)
{
    if (on) {
        timer2_->start(Program::kAckTickMs);
        timer3_->start(Program::kAnswerTickMs);
    } else {
        timer2_->stop();
        timer3_->stop();
    }
}

void LinkDriver::setFastLink(bool on)
{
    program_.link().setFastLink(on);
    if (!on) {
        fastWake_->stop();
        fastPoll_->stop();
    }
}

void LinkDriver::pollDemoLine()
{
    // The demo line tells no one when its cameras have answered; with Fast Link
    // it is looked at every millisecond, but only while the link has something
    // under way.
    const Link &link = program_.link();
    const bool busy = link.fastLink() && portName_ == kDemoPort && portOpen() &&
                      (link.SendCnt() > 0 || link.AckTimer() > 0 || link.replyAwaited());
    if (busy && !fastPoll_->isActive())
        fastPoll_->start(1);
    else if (!busy && fastPoll_->isActive())
        fastPoll_->stop();
}

void LinkDriver::setSpeed(const std::string &speed)
{
    Store &st = program_.store();
    st.CommSpeed = speed == "19200" ? "19200" : "9600";
    if (port_)
        port_->setSpeed(std::stoi(st.CommSpeed));
}

std::string LinkDriver::droppedText(int dropped)
{
    return dropped == 0   ? std::string("No commands were waiting.")
           : dropped == 1 ? std::string("The 1 command waiting was dropped.")
                          : "The " + std::to_string(dropped) + " commands waiting were dropped.";
}

bool LinkDriver::portOpen() const { return port_ && port_->isOpen() && !portLost_; }

LinkStatus::Port LinkDriver::portState() const
{
    return portName_ == kDemoPort && portOpen() ? LinkStatus::Port::Demo
           : portOpen()                         ? LinkStatus::Port::Open
           : portLost_                          ? LinkStatus::Port::Lost
                                                : LinkStatus::Port::None;
}

void LinkDriver::tell(const std::string &event)
{
    if (portListener_)
        portListener_(event);
}

void LinkDriver::closePort()
{
    program_.usePort(nullptr);
    port_.reset();
}

void LinkDriver::choosePort(const std::string &requested)
{
    const std::string device = requested.empty() ? defaultPortName() : requested;
    closePort();
    lostLater_->stop();
    portName_ = device;
    portLost_ = false;
    if (device != kDemoPort &&
        std::find(chosenPorts_.begin(), chosenPorts_.end(), device) == chosenPorts_.end())
        chosenPorts_.push_back(device);
    const std::string &speed = program_.store().CommSpeed;
    Link &link = program_.link();

    PortOpener::Handlers handlers;
    // Fast Link handles the bytes as they come; without it the link tick reads them.
    handlers.ready = [&link] {
        if (!modalOpen())
            link.receive();
    };
    handlers.lost = [this, &link](const std::string &reason) {
        // Called from inside a port operation: leave the link at once and tell
        // the operator once that operation has returned.
        link.setPort(nullptr);
        lostReason_ = reason;
        lostLater_->start(0);
    };
    std::string error;
    port_ = ports_.open(device, std::stoi(speed.empty() ? "9600" : speed), handlers, error);
    if (!port_) {
        // What waits can never leave, like on a lost port: it goes now and is
        // said in this one message, instead of one "No Acknowledge" per packet
        // that was never written.
        const int dropped = link.discardQueue();
        std::string detail = dropped == 0 ? std::string() : droppedText(dropped) + " ";
        detail += menuHints_
                      ? "The program goes on without a port; choose one in Setup > Serial Port."
                      : "The program goes on without a port.";
        tell("port none");
        ui_.message(Icon::Exclamation,
                    "The serial port " + device + " could not be opened: " + error, detail);
        return;
    }
    program_.usePort(port_.get());
    tell("port " + device);
}

void LinkDriver::portLost(const std::string &reason)
{
    portLost_ = true;
    port_.reset();
    // What waits can never leave: it goes now, with this one message, instead of
    // one "No Acknowledge" per packet.
    const int dropped = program_.link().discardQueue();
    std::string detail = droppedText(dropped);
    detail +=
        menuHints_
            ? " Until a port is chosen again in Setup > Serial Port, commands reach no camera."
            : " Until the program is started again on a working port, commands reach no camera.";
    tell("port lost");
    ui_.message(Icon::Exclamation, "The serial port " + portName_ + " stopped working: " + reason,
                detail);
}

}  // namespace scc
