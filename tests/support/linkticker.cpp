#include "support/linkticker.h"

#include "link/qtserialport.h"

namespace scc::test {

LinkTicker::LinkTicker(Link &link) : link_(link)
{
    QObject::connect(&tick_, &QTimer::timeout, [this] {
        link_.linkTick();
        if (ticked)
            ticked();
    });
    QObject::connect(&ack_, &QTimer::timeout, [this] { link_.ackTick(); });
    QObject::connect(&answer_, &QTimer::timeout, [this] { link_.ansTick(); });
    wake_ = timers_.make("FastWake", true, true, [this] { link_.wake(); });
    link_.subscribe(this);
}

LinkTicker::~LinkTicker() { link_.unsubscribe(this); }

void LinkTicker::listen(QtSerialPort &port)
{
    port.setReadyReadHandler([this] {
        link_.receive();
        if (received)
            received();
    });
}

void LinkTicker::start()
{
    tick_.start(Link::kLinkTickMs);
    ack_.start(Link::kAckTickMs);
    answer_.start(Link::kAnswerTickMs);
}

void LinkTicker::stop()
{
    for (QTimer *t : {&tick_, &ack_, &answer_})
        t->stop();
    wake_->stop();
}

}  // namespace scc::test
