#pragma once
// The camera link: transmit queue, reception, acknowledge handshake and the two
// time-outs. A plain state machine with no timer and no port of its own: the main
// window's timers call linkTick (40 ms), ackTick (100 ms) and ansTick (500 ms),
// and the bytes go through a SerialPort.
//
// Handshake mode (AckCheck 0 and a camera 1..8 selected): one packet outstanding
// at a time, the next leaves after the camera's ACK or the acknowledge time-out;
// replies are cut from the received bytes, checked, handed to the reply handler
// and answered with ACK or NAK. Direct mode (AckCheck not 0, or GROUP): one
// queued packet leaves per tick and nothing is read.
#include <functional>
#include <string>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

// " 02 02 23 01 D9 FF": a blank before each byte as two upper-case hex digits.
std::string monitorText(const Bytes &bytes);

class Link {
public:
    static constexpr int kQueueSize = 256;
    static constexpr int kAckWait = 10;   // acknowledge ticks (100 ms each)
    static constexpr int kAnsWait = 50;   // answer ticks (500 ms each)
    // A partial frame still incomplete after this many link ticks (1 s) is given up.
    static constexpr int kPartialFrameTicks = 25;

    using ReplyHandler = std::function<void(const Bytes &frame, int length)>;
    using MonitorHandler = std::function<void(const std::string &text)>;
    using SentHandler = std::function<void(const Bytes &packet, int camera)>;

    Link(Store &st, Notifier &ui);

    // The port in use; nullptr means none (writes go nowhere, nothing arrives).
    void setPort(SerialPort *port);
    SerialPort *port() const { return port_; }

    // RecCmd: every good reply, called before its ACK is written.
    void setReplyHandler(ReplyHandler handler) { recCmd_ = std::move(handler); }
    // MonSend / MonRec: the text of the last write and of the last read.
    void setSendMonitor(MonitorHandler handler) { monSend_ = std::move(handler); }
    void setReceiveMonitor(MonitorHandler handler) { monRec_ = std::move(handler); }
    // Told of every queued packet as it leaves (its first sending and each repeat
    // on NAK), with the camera it was framed for: replies carry no address, so
    // whoever decodes them needs to know which camera was asked.
    void setSentHandler(SentHandler handler) { sent_ = std::move(handler); }

    // Appends a packet framed for camera (1..8, 0 for GROUP) to the queue. A full
    // queue refuses it: the operator is told once while the queue stays full,
    // later refusals are only counted.
    bool append(Bytes packet, int camera);

    void linkTick();  // Timer1
    void ackTick();   // Timer2
    void ansTick();   // Timer3

    // True while acknowledge checking is on and a camera 1..8 is selected.
    bool handshakeMode() const;

    // SendBuffShift: removes the head of the queue.
    void SendBuffShift();
    // CommOut: one write to the port, shown on the send monitor.
    void CommOut(const Bytes &bytes);

    int SendCnt() const { return sendCnt_; }
    // Queue entry 1..SendCnt (1 is the head).
    const Bytes &SendBuff(int index) const { return sendBuff_[index]; }
    // The camera queue entry 1..SendCnt was framed for.
    int SendFor(int index) const { return sendFor_[index]; }
    // The camera the last packet that left was framed for; -1 before the first.
    int lastSentCamera() const { return lastSentCamera_; }
    const Bytes &RecBuff() const { return recBuff_; }
    int AckTimer() const { return ackTimer_; }
    int AnsTimer() const { return ansTimer_; }
    // Commands refused because the queue was full, since start.
    long droppedPackets() const { return dropped_; }

private:
    void consume();
    // Writes the head packet and tells who it was for.
    void sendHead();

    Store &st_;
    Notifier &ui_;
    SerialPort *port_ = nullptr;
    ReplyHandler recCmd_;
    MonitorHandler monSend_;
    MonitorHandler monRec_;
    SentHandler sent_;

    Bytes sendBuff_[kQueueSize + 1];
    int sendFor_[kQueueSize + 1] = {};
    int sendCnt_ = 0;
    int lastSentCamera_ = -1;
    Bytes recBuff_;
    int ackTimer_ = 0;
    int ansTimer_ = 0;

    bool busy_ = false;          // a tick or its message is under way
    bool fullReported_ = false;  // the queue-full message was shown
    long dropped_ = 0;
    int partialTicks_ = 0;       // link ticks a partial frame has waited
};

} // namespace scc
