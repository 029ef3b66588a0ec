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
//
// Fast Link (off by default) changes only the pace of handshake mode: the next
// packet leaves as soon as the exchange before it is complete (its ACK, and for
// a read request the reply and its ACK), and a packet queued while the line is
// free leaves at once, each after a short gap behind the last byte on the line
// (received or written), instead of on the next tick. The owner then also calls
// receive() when the port has bytes and wake() when the link asked for it; the
// ticks keep running the time-outs and send whatever the events left waiting.
//
// Whoever wants to know what the link does subscribes a LinkListener; every
// subscriber is told, in the order they subscribed, and subscribing never
// replaces another.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

// " 02 02 23 01 D9 FF": a blank before each byte as two upper-case hex digits.
std::string monitorText(const Bytes &bytes);

class LinkListener;

// One thing the link did or saw, as told to LinkListener::linkEvent.
struct LinkEvent {
    enum class Kind {
        Sent,      // a queued packet written for the first time
        Repeated,  // a queued packet written again after the camera's NAK
        AckSent,   // the program's ACK for a good reply
        NakSent,   // the program's NAK for a bad reply
        AckReceived,
        NakReceived,
        Reply,           // a good reply frame, handed on
        BadReply,        // a frame with a wrong checksum
        Stray,           // bytes outside a frame that mean nothing
        PartialDropped,  // the start of a frame that never completed, given up
        AckTimeout,      // "No Acknowledge": the head packet was not acknowledged
        NakLimit,        // "No Acknowledge": the head packet was NAKed kNakLimit times
        AnswerTimeout,   // "No Answer from Camera"
        Discarded,       // waiting packets dropped at once (count says how many)
    };
    Kind kind;
    const Bytes &bytes;  // the bytes written or read; empty for the link's verdicts
    int camera;          // the camera a queued packet was framed for, else -1
    int count;           // Discarded: packets; AckReceived/NakReceived: 1 when awaited
};

class Link {
public:
    // Room for two read alls or send alls of the largest camera type (17 fixed
    // requests and 20 functions of 12 items each) with commands to spare.
    static constexpr int kQueueSize = 1024;
    // The periods the owner's timers call linkTick, ackTick and ansTick at.
    static constexpr int kLinkTickMs = 40;
    static constexpr int kAckTickMs = 100;
    static constexpr int kAnswerTickMs = 500;
    static constexpr int kAckWait = 10;  // acknowledge ticks (100 ms each)
    static constexpr int kAnsWait = 50;  // answer ticks (500 ms each)
    // A head packet that the camera answers with NAK this many times in a row is
    // given up like an unacknowledged one.
    static constexpr int kNakLimit = 10;
    // A partial frame still incomplete after this many link ticks (1 s) is given up.
    static constexpr int kPartialFrameTicks = 25;

    enum class Append { Queued, Full, NoPort };

    // What the link has done since it was made.
    struct Counters {
        long sent = 0;            // queued packets written, repeats included
        long repeats = 0;         // of them, written again after a NAK
        long acks = 0;            // ACKs received
        long naks = 0;            // NAKs received
        long ackTimeouts = 0;     // packets given up for want of an ACK
        long nakLimits = 0;       // packets given up after kNakLimit NAKs
        long replies = 0;         // good replies handed on
        long badReplies = 0;      // replies answered with NAK
        long answerTimeouts = 0;  // "No Answer from Camera"
    };

    // A bulk transfer (read all, send all, page send) whose packets still wait.
    enum class BulkKind { Reading, Sending };
    struct BulkProgress {
        BulkKind kind;
        int camera;
        int done;   // its packets that have left the queue
        int total;  // its packets queued
    };

    Link(Store &st, Notifier &ui);

    // The port in use; nullptr means none: nothing can be queued then. Another
    // port ends, quietly, what waited for the old line: the ACK of the packet
    // written on it (which is done with, as it has been on the line once), the
    // reply of an acknowledged request, the repeat of a rejected reply and the
    // bytes read from it. The packets still waiting go on to the new port.
    void setPort(SerialPort *port);
    SerialPort *port() const { return port_; }
    // True while a port is set and open.
    bool hasPort() const;

    // Adds a listener (told after those added before it); one already
    // subscribed is not added twice. Safe from within a listener's call.
    void subscribe(LinkListener *listener);
    // Takes it away; from within a listener's call it is told nothing more.
    void unsubscribe(LinkListener *listener);
    bool subscribed(const LinkListener *listener) const;

    // Appends a packet framed for camera (1..8, 0 for GROUP) to the queue.
    // Refused, and only counted, when the queue is full or no port is open; the
    // caller tells the operator.
    Append append(Bytes packet, int camera);
    // True once after the queue refused a packet, until it takes one again: the
    // full queue is told to the operator once while it stays full.
    bool claimFullNotice();

    // Packets appended between these belong to one bulk transfer of camera.
    void beginBulk(BulkKind kind, int camera);
    void endBulk();
    // The oldest bulk transfer with packets still waiting.
    std::optional<BulkProgress> bulkProgress() const;

    // Drops every waiting packet and ends both waits; returns how many packets
    // were dropped.
    int discardQueue();

    void linkTick();  // Timer1
    void ackTick();   // Timer2
    void ansTick();   // Timer3

    // Fast Link: see the top of this file. Switching it either way keeps the
    // queue and both waits; a packet out keeps waiting for its ACK.
    void setFastLink(bool on);
    bool fastLink() const { return fast_; }
    // The pause after the last byte on the line, either way, before the next
    // packet leaves in Fast Link, for cameras that need time to turn round. A
    // byte written is on the line until it has gone out at the line speed
    // (CommSpeed, 10 bits a byte). None by default: the camera's own ACK says it
    // has taken the packet, and even 1 ms after each one is a fifth of a set
    // command's exchange at 19200 bit/s.
    static constexpr int kFastGapMs = 0;
    void setFastGap(int ms) { fastGap_ = std::chrono::milliseconds(ms < 0 ? 0 : ms); }
    int fastGap() const { return static_cast<int>(fastGap_.count()); }
    // After the ACK of a read request the next packet waits for a reply for at
    // most this many link ticks (a camera may not answer at all), then leaves as
    // it would without Fast Link.
    static constexpr int kReplyWaitTicks = 2;
    // The port has bytes: in Fast Link and handshake mode they are read and
    // handled now, and the next packet leaves when its turn has come.
    void receive();
    // Called back by the owner after the delay of a wake request
    // (LinkListener::wakeRequested). In Fast Link a wake is asked when a packet
    // is queued while the line is free (after the rest of the gap, 0 when it
    // has passed) and when the next packet waits only for the gap.
    void wake();
    // The time the gap is measured on; the steady clock unless a test sets one.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // True while a read request has been acknowledged and its reply is awaited.
    bool replyAwaited() const { return replyAwaited_; }

    // True while acknowledge checking is on and a camera 1..8 is selected.
    bool handshakeMode() const;

    // SendBuffShift: removes the head of the queue.
    void SendBuffShift();
    // CommOut: one write to the port, shown on the send monitor. Without an open
    // port nothing is written and nothing shown.
    void CommOut(const Bytes &bytes);

    int SendCnt() const { return static_cast<int>(queue_.size()); }
    // Queue entry 1..SendCnt (1 is the head).
    const Bytes &SendBuff(int index) const
    {
        return queue_[static_cast<std::size_t>(index - 1)].packet;
    }
    // The camera queue entry 1..SendCnt was framed for.
    int SendFor(int index) const { return queue_[static_cast<std::size_t>(index - 1)].camera; }
    // The camera the last packet that left was framed for; -1 before the first.
    int lastSentCamera() const { return lastSentCamera_; }
    // True when the last packet that left was the head written again after the
    // camera's NAK: the camera acts on that one only.
    bool lastSentRepeated() const { return lastSentRepeated_; }
    const Bytes &RecBuff() const { return recBuff_; }
    int AckTimer() const { return ackTimer_; }
    int AnsTimer() const { return ansTimer_; }
    // Commands refused because the queue was full, since start.
    long droppedPackets() const { return dropped_; }
    // Packets taken into the queue since start. The queue is first in, first
    // out: the packets that have left are appendedPackets() - SendCnt().
    long appendedPackets() const { return appended_; }
    const Counters &counters() const { return counters_; }

private:
    struct Entry {
        Bytes packet;
        int camera;
        int bulk;  // id of its bulk transfer, 0 for none
    };
    struct Bulk {
        int id;
        BulkKind kind;
        int camera;
        int total;
        int done;
        bool open;  // still queueing
    };

    // tick: a link tick, which counts how long a partial frame has waited;
    // bytes handled as they arrive (Fast Link) do not.
    void consume(bool tick = true);
    // Reads what the port has waiting into the receive buffer, shows it on the
    // receive monitor and notes when it came (Fast Link's gap counts from it).
    void readPort();
    // Fast Link: bytes came (read and handle them) or the gap may have passed;
    // then the head packet leaves if its turn has come.
    void fastEvent(bool bytesCame);
    // Fast Link: writes the head packet when nothing is out or awaited and the
    // gap behind the last byte on the line has passed; otherwise asks to be
    // woken when it has.
    void fastSend();
    // Fast Link: nothing is out, awaited or in the way of the head packet but
    // the gap.
    bool fastLineFree() const;
    // The moment the gap behind the last byte on the line has passed.
    std::chrono::steady_clock::time_point gapEnd() const;
    // Asks the driver for a wake at `due`, unless one is pending by then.
    void askWake(std::chrono::steady_clock::time_point due);
    std::chrono::steady_clock::time_point now() const
    {
        return clock_ ? clock_() : std::chrono::steady_clock::now();
    }
    // Writes the head packet and tells who it was for.
    void sendHead(LinkEvent::Kind kind);
    // The packet as it goes on the line now: with the acknowledge prefix when
    // "Ack Off" is chosen, without it otherwise.
    Bytes asSentNow(const Bytes &packet) const;
    // The packet of entry e has left the queue.
    void leaves(const Entry &e);
    // Calls f(listener) for every listener subscribed, in order.
    template <typename F> void tell(F &&f);
    void observe(LinkEvent::Kind kind, const Bytes &bytes, int camera = -1, int count = 0);
    // "No Acknowledge" for the head packet, with why; then the head is dropped
    // and, when the operator chose so, everything behind it.
    void giveUpHead(const std::string &why);
    // Shows a time-out; while packets wait behind the first `behind` of the
    // queue (the head that is dropped anyway), the box offers to discard them.
    // True when the operator chose to.
    bool tellTimeout(const char *text, const std::string &detail, int behind);
    std::string headText() const;

    Store &st_;
    Notifier &ui_;
    SerialPort *port_ = nullptr;
    std::vector<LinkListener *> listeners_;  // null where one left while being told
    int telling_ = 0;                        // listener calls under way

    std::deque<Entry> queue_;
    int lastSentCamera_ = -1;
    bool lastSentRepeated_ = false;
    Bytes recBuff_;
    int ackTimer_ = 0;
    int ansTimer_ = 0;
    int naksInARow_ = 0;     // NAKs for the head packet since it was first sent
    bool headLeft_ = false;  // the head was written on a line since left
    long discards_ = 0;      // the head taken away (queue discarded, port changed),
                             // to notice one during a message

    std::deque<Bulk> bulks_;
    int bulkOpen_ = 0;  // id of the bulk transfer being queued, 0 for none
    int nextBulk_ = 0;

    bool busy_ = false;      // a tick or its message is under way
    bool fullTold_ = false;  // the queue-full notice was claimed
    long dropped_ = 0;
    long appended_ = 0;
    int partialTicks_ = 0;  // link ticks a partial frame has waited
    Counters counters_;

    bool fast_ = false;
    std::chrono::milliseconds fastGap_{kFastGapMs};
    Clock clock_;
    bool replyAwaited_ = false;  // a read request was acknowledged, its reply not yet here
    int replyWaitTicks_ = 0;     // link ticks the reply has been awaited
    // Fast Link: the moment the last byte read or written was on the line;
    // unset before the first.
    std::optional<std::chrono::steady_clock::time_point> lastOnLine_;
    // Fast Link: when the wake asked last is due; unset while none is pending.
    std::optional<std::chrono::steady_clock::time_point> wakeDue_;
};

// Everything the link tells, each call a no-op unless overridden: a listener
// takes what it needs. Subscribed with Link::subscribe.
class LinkListener {
public:
    virtual ~LinkListener() = default;
    // RecCmd: every good reply (the whole frame, its length), before its ACK is
    // written.
    virtual void replyReceived(const Bytes & /*frame*/, int /*length*/) {}
    // Every reply frame that failed its check and was answered with NAK: its
    // repeat is awaited.
    virtual void replyRejected(const Bytes & /*frame*/, int /*length*/) {}
    // Every queued packet as it leaves (its first sending and, repeated, each
    // repeat on NAK), with the bytes as written and the camera it was framed
    // for: replies carry no address, so whoever decodes them needs to know
    // which camera was asked. A packet written with the acknowledge prefix is
    // answered by no camera.
    virtual void packetSent(const Bytes & /*packet*/, int /*camera*/, bool /*repeated*/) {}
    // A packet that left and is given up without its ACK (no acknowledge within
    // the wait, or the NAK limit): the camera did not take it, so nothing
    // answers it.
    virtual void packetGivenUp(const Bytes & /*packet*/, int /*camera*/) {}
    // The wait for the repeat of a rejected reply ran out ("No Answer from
    // Camera"), or the line it was awaited on was left: nothing asked before it
    // is answered any more.
    virtual void answerLost() {}
    // MonSend / MonRec: the bytes of every write to the port and every read.
    virtual void bytesWritten(const Bytes & /*bytes*/) {}
    virtual void bytesRead(const Bytes & /*bytes*/) {}
    // A bulk transfer is over: its last packet has left the queue (written,
    // given up or discarded), or it queued none.
    virtual void bulkEnded(Link::BulkKind /*kind*/, int /*camera*/) {}
    // Fast Link: call Link::wake() after `delay` (0: as soon as control is
    // back in the event loop). Only the link's driver honours it; a gap is kept
    // to the microsecond, so a driver that can wait no finer than a millisecond
    // rounds up.
    virtual void wakeRequested(std::chrono::microseconds /*delay*/) {}
    // Every write and every unit read on the line (a frame, an acknowledge, a
    // run of stray bytes) and the link's verdicts, as the link monitor records
    // them.
    virtual void linkEvent(const LinkEvent & /*event*/) {}
};

}  // namespace scc
