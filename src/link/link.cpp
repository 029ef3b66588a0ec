#include "link.h"

#include "frame.h"

#include <algorithm>

namespace scc {

namespace {

// What listeners are shown of the link's one-byte answers and of its verdicts,
// made once so that the link builds nothing per event.
const Bytes kAckByte{ACK};
const Bytes kNakByte{NAK};
const Bytes kNothing;

// Keeps the link from being entered again while a tick runs, including while a
// modal message of the tick waits in a nested event loop.
class BusyGuard {
public:
    explicit BusyGuard(bool &flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~BusyGuard()
    {
        if (entered_)
            flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool &flag_;
    bool entered_;
};
}  // namespace

std::string monitorText(const Bytes &bytes)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (std::uint8_t b : bytes) {
        out += ' ';
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    return out;
}

Link::Link(Store &st, Notifier &ui) : st_(st), ui_(ui) {}

void Link::subscribe(LinkListener *listener)
{
    if (listener && !subscribed(listener))
        listeners_.push_back(listener);
}

void Link::unsubscribe(LinkListener *listener)
{
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    // While listeners are being told the list keeps its places; the gap is
    // closed when the telling is over.
    if (telling_ > 0)
        *it = nullptr;
    else
        listeners_.erase(it);
}

bool Link::subscribed(const LinkListener *listener) const
{
    return listener &&
           std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

template <typename F> void Link::tell(F &&f)
{
    ++telling_;
    // By index: a listener may subscribe another (the list grows) or leave.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (LinkListener *listener = listeners_[i])
            f(*listener);
    if (--telling_ == 0)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr),
                         listeners_.end());
}

void Link::observe(LinkEvent::Kind kind, const Bytes &bytes, int camera, int count)
{
    if (listeners_.empty())
        return;
    const LinkEvent event{kind, bytes, camera, count};
    tell([&](LinkListener &l) { l.linkEvent(event); });
}

void Link::setPort(SerialPort *port)
{
    if (port == port_)
        return;
    port_ = port;
    // The head written on the old line stays in the queue while there is no
    // port, so a lost port's message counts it among what was dropped; the
    // next port drops it.
    if (ackTimer_ > 0 && !queue_.empty()) {
        ackTimer_ = -1;
        headLeft_ = true;
    }
    if (port_ && headLeft_) {
        const Entry &head = queue_.front();
        tell([&](LinkListener &l) { l.packetGivenUp(head.packet, head.camera); });
        SendBuffShift();
        ++discards_;
    }
    if (ansTimer_ > 0) {
        ansTimer_ = -1;
        tell([](LinkListener &l) { l.answerLost(); });
    }
    naksInARow_ = 0;
    replyAwaited_ = false;
    recBuff_.clear();
    partialTicks_ = 0;
    lastOnLine_.reset();
    wakeDue_.reset();
}

bool Link::hasPort() const { return port_ && port_->isOpen(); }

bool Link::handshakeMode() const { return st_.AckCheck == 0 && st_.CamNo >= 1; }

Link::Append Link::append(Bytes packet, int camera)
{
    if (!hasPort())
        return Append::NoPort;
    if (SendCnt() >= kQueueSize) {
        ++dropped_;
        return Append::Full;
    }
    fullTold_ = false;
    queue_.push_back(Entry{std::move(packet), camera, bulkOpen_});
    ++appended_;
    if (bulkOpen_ != 0)
        ++bulks_.back().total;
    // Fast Link: a packet queued while the line is free need not wait for the
    // next tick. It leaves on the wake, not here, so every packet of one action
    // is queued before the first leaves; inside a tick or an event the link
    // sends at its end anyway.
    if (fast_ && !busy_ && handshakeMode() && fastLineFree())
        askWake(gapEnd());
    return Append::Queued;
}

bool Link::claimFullNotice()
{
    if (fullTold_)
        return false;
    fullTold_ = true;
    return true;
}

void Link::beginBulk(BulkKind kind, int camera)
{
    endBulk();
    bulkOpen_ = ++nextBulk_;
    bulks_.push_back(Bulk{bulkOpen_, kind, camera, 0, 0, true});
}

void Link::endBulk()
{
    if (bulkOpen_ == 0)
        return;
    bulkOpen_ = 0;
    Bulk &b = bulks_.back();
    b.open = false;
    if (b.done >= b.total) {
        const Bulk ended = b;
        bulks_.pop_back();
        tell([&](LinkListener &l) { l.bulkEnded(ended.kind, ended.camera); });
    }
}

std::optional<Link::BulkProgress> Link::bulkProgress() const
{
    for (const Bulk &b : bulks_)
        if (b.total > 0)
            return BulkProgress{b.kind, b.camera, b.done, b.total};
    return std::nullopt;
}

void Link::leaves(const Entry &e)
{
    if (e.bulk == 0)
        return;
    for (auto it = bulks_.begin(); it != bulks_.end(); ++it) {
        if (it->id != e.bulk)
            continue;
        ++it->done;
        if (!it->open && it->done >= it->total) {
            const Bulk ended = *it;
            bulks_.erase(it);
            tell([&](LinkListener &l) { l.bulkEnded(ended.kind, ended.camera); });
        }
        return;
    }
}

void Link::SendBuffShift()
{
    if (queue_.empty())
        return;
    headLeft_ = false;
    leaves(queue_.front());
    queue_.pop_front();
}

int Link::discardQueue()
{
    const int n = SendCnt();
    while (!queue_.empty())
        SendBuffShift();
    if (ackTimer_ > 0)
        ackTimer_ = -1;
    if (ansTimer_ > 0)
        ansTimer_ = -1;
    naksInARow_ = 0;
    replyAwaited_ = false;
    ++discards_;
    if (n > 0)
        observe(LinkEvent::Kind::Discarded, kNothing, -1, n);
    return n;
}

void Link::CommOut(const Bytes &bytes)
{
    if (!hasPort())
        return;
    port_->write(bytes);
    // The last byte is on the line once it and everything written before it
    // have gone out.
    const auto start = lastOnLine_ ? std::max(*lastOnLine_, now()) : now();
    const long long bitsPerSecond = st_.CommSpeed == "19200" ? 19200 : 9600;
    lastOnLine_ = start + std::chrono::microseconds(static_cast<long long>(bytes.size()) * 10 *
                                                    1000000 / bitsPerSecond);
    tell([&](LinkListener &l) { l.bytesWritten(bytes); });
}

Bytes Link::asSentNow(const Bytes &packet) const
{
    // A packet framed under one "Ack On"/"Ack Off" setting may leave under the
    // other: the camera takes the 06 prefix as "do not acknowledge", so it has
    // to match the mode the packet leaves in, not the one it was queued in.
    const bool prefixed = !packet.empty() && packet.front() == ACK;
    const bool wanted = st_.AckCheck != 0;
    if (prefixed == wanted)
        return packet;
    if (prefixed)
        return Bytes(packet.begin() + 1, packet.end());
    Bytes out;
    out.reserve(packet.size() + 1);
    out.push_back(ACK);
    out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

void Link::sendHead(LinkEvent::Kind kind)
{
    const Entry &head = queue_.front();
    lastSentCamera_ = head.camera;
    lastSentRepeated_ = kind == LinkEvent::Kind::Repeated;
    ++counters_.sent;
    if (kind == LinkEvent::Kind::Repeated)
        ++counters_.repeats;
    else
        naksInARow_ = 0;
    const Bytes wire = asSentNow(head.packet);
    CommOut(wire);
    observe(kind, wire, head.camera);
    const bool repeated = lastSentRepeated_;
    tell([&](LinkListener &l) { l.packetSent(wire, head.camera, repeated); });
}

std::string Link::headText() const
{
    if (queue_.empty())
        return "The command";
    const Entry &head = queue_.front();
    std::string hex = monitorText(commandBytes(head.packet));
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    std::string text = "Command " + hex;
    if (head.camera >= 1)
        text += " for camera " + std::to_string(head.camera);
    return text;
}

bool Link::tellTimeout(const char *text, const std::string &detail, int behind)
{
    if (SendCnt() - behind <= 0) {
        ui_.message(Icon::Exclamation, text, detail);
        return false;
    }
    // The choice discards what waits when it is taken, so its caption counts
    // what waits now, not what waited when the box opened.
    return ui_.askLive(Icon::Exclamation, text, detail, [this, behind] {
        const int waiting = std::max(0, SendCnt() - behind);
        return waiting == 1 ? std::string("Discard the waiting command")
                            : "Discard the " + std::to_string(waiting) + " waiting commands";
    });
}

void Link::giveUpHead(const std::string &why)
{
    if (!queue_.empty()) {
        const Entry &head = queue_.front();
        tell([&](LinkListener &l) { l.packetGivenUp(head.packet, head.camera); });
    }
    const long discards = discards_;
    // The head is dropped whatever the operator chooses: it is not counted.
    const bool discard = tellTimeout("No Acknowledge", why, 1);
    ackTimer_ = -1;
    naksInARow_ = 0;
    // A queue discarded while the box was open (the port was lost) or a port
    // changed has no head left to drop: what now waits was never sent.
    if (discards != discards_)
        return;
    SendBuffShift();
    if (discard)
        discardQueue();
}

void Link::linkTick()
{
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;

    if (!handshakeMode()) {
        // Leaving handshake mode ends the answer wait: the rejected reply's
        // repeat is never read in direct mode, and on coming back the queue
        // must not stand still for the rest of the 25 s.
        if (ansTimer_ > 0)
            ansTimer_ = -1;
        if (!queue_.empty() && ackTimer_ > 0) {
            // A head sent in handshake mode and still awaiting its ACK is done
            // with: it has been on the line once, and writing it again would
            // make the camera act on it twice. Its wait ends with it; otherwise
            // the wait would run on in handshake mode and drop the next packet,
            // never sent, as unacknowledged.
            ackTimer_ = -1;
            SendBuffShift();
            return;
        }
        if (!queue_.empty() && hasPort()) {
            sendHead(LinkEvent::Kind::Sent);
            SendBuffShift();
        }
        return;
    }

    if (fast_) {
        // A wake asked and not honoured (while a box was open) is asked again.
        wakeDue_.reset();
        // The reply to an acknowledged request is awaited for a few ticks only:
        // a camera that does not answer costs no more than without Fast Link.
        if (replyAwaited_ && ++replyWaitTicks_ >= kReplyWaitTicks)
            replyAwaited_ = false;
        readPort();
        consume();
        fastSend();
        return;
    }

    readPort();
    consume();

    // Without an open port nothing is written, so nothing may start waiting for
    // an acknowledge that cannot come.
    if (!queue_.empty() && ackTimer_ == -1 && ansTimer_ == -1 && hasPort()) {
        sendHead(LinkEvent::Kind::Sent);
        ackTimer_ = kAckWait;
    }
}

void Link::consume(bool tick)
{
    using Kind = LinkEvent::Kind;
    std::size_t pos = 0;  // bytes of recBuff_ consumed so far
    bool consumedAny = false;
    // Stray bytes are told to the listeners as one run, not byte by byte.
    std::size_t strayFrom = std::string::npos;
    auto endStrays = [&] {
        if (strayFrom != std::string::npos && !listeners_.empty())
            observe(Kind::Stray, Bytes(recBuff_.begin() + static_cast<long>(strayFrom),
                                       recBuff_.begin() + static_cast<long>(pos)));
        strayFrom = std::string::npos;
    };
    for (;;) {
        while (pos < recBuff_.size()) {
            const std::uint8_t first = recBuff_[pos];
            if (first != STX && first != ACK && first != NAK) {
                if (strayFrom == std::string::npos)
                    strayFrom = pos;
                ++pos;
                consumedAny = true;
                continue;
            }
            endStrays();
            if (first == STX) {
                if (recBuff_.size() - pos < 2)
                    break;
                const std::size_t length = static_cast<std::size_t>(recBuff_[pos + 1]) + 4;
                if (recBuff_.size() - pos < length)
                    break;
                const Bytes frame(recBuff_.begin() + static_cast<long>(pos),
                                  recBuff_.begin() + static_cast<long>(pos + length));
                pos += length;
                consumedAny = true;
                if (SumCheck(frame)) {
                    ++counters_.badReplies;
                    observe(Kind::BadReply, frame);
                    // The 25 s count from the first bad frame: further bad
                    // frames do not start it again, so noise on the line cannot
                    // hold the queue for ever.
                    if (ansTimer_ <= 0)
                        ansTimer_ = kAnsWait;
                    tell(
                        [&](LinkListener &l) { l.replyRejected(frame, static_cast<int>(length)); });
                    CommOut(kNakByte);
                    observe(Kind::NakSent, kNakByte);
                } else {
                    ++counters_.replies;
                    observe(Kind::Reply, frame);
                    tell(
                        [&](LinkListener &l) { l.replyReceived(frame, static_cast<int>(length)); });
                    ansTimer_ = -1;
                    replyAwaited_ = false;
                    CommOut(kAckByte);
                    observe(Kind::AckSent, kAckByte);
                }
                continue;
            }
            ++pos;
            consumedAny = true;
            const bool awaited = ackTimer_ > 0 && !queue_.empty();
            if (first == ACK) {
                ++counters_.acks;
                observe(Kind::AckReceived, kAckByte, -1, awaited ? 1 : 0);
                if (ackTimer_ > 0) {
                    ackTimer_ = -1;
                    naksInARow_ = 0;
                    if (fast_ && asksForReply(queue_.front().packet)) {
                        replyAwaited_ = true;
                        replyWaitTicks_ = 0;
                    }
                    SendBuffShift();
                }
            } else {
                ++counters_.naks;
                observe(Kind::NakReceived, kNakByte, -1, awaited ? 1 : 0);
                if (!awaited)
                    continue;
                if (++naksInARow_ >= kNakLimit) {
                    ++counters_.nakLimits;
                    observe(Kind::NakLimit, kNothing, queue_.front().camera, naksInARow_);
                    giveUpHead(headText() + " was answered with NAK " + std::to_string(kNakLimit) +
                               " times in a row and was given up.");
                    continue;
                }
                sendHead(Kind::Repeated);
                ackTimer_ = kAckWait;
            }
        }
        endStrays();
        recBuff_.erase(recBuff_.begin(), recBuff_.begin() + static_cast<long>(pos));
        pos = 0;
        if (recBuff_.empty() || consumedAny) {
            partialTicks_ = 0;
            return;
        }
        if (!tick)
            return;
        // A partial frame at the front that made no progress this tick.
        if (++partialTicks_ < kPartialFrameTicks)
            return;
        // Give it up: drop its start byte and scan on from the next byte.
        partialTicks_ = 0;
        observe(Kind::PartialDropped, Bytes{recBuff_.front()});
        recBuff_.erase(recBuff_.begin());
        consumedAny = true;
    }
}

void Link::setFastLink(bool on)
{
    fast_ = on;
    replyAwaited_ = false;
    wakeDue_.reset();
}

void Link::readPort()
{
    // A port that fails while it is asked may be taken away by its owner at
    // once, so it is looked at again before it is read.
    const std::size_t waiting = port_ ? port_->bytesWaiting() : 0;
    if (waiting == 0 || !port_)
        return;
    Bytes in = port_->readAll();
    if (in.empty())
        return;
    const auto at = now();
    lastOnLine_ = lastOnLine_ ? std::max(*lastOnLine_, at) : at;
    tell([&](LinkListener &l) { l.bytesRead(in); });
    recBuff_.insert(recBuff_.end(), in.begin(), in.end());
}

bool Link::fastLineFree() const
{
    return !queue_.empty() && ackTimer_ == -1 && ansTimer_ == -1 && !replyAwaited_ && hasPort();
}

std::chrono::steady_clock::time_point Link::gapEnd() const
{
    if (!lastOnLine_ || fastGap_.count() <= 0)
        return std::chrono::steady_clock::time_point::min();
    return *lastOnLine_ + fastGap_;
}

void Link::askWake(std::chrono::steady_clock::time_point due)
{
    const auto at = now();
    if (due < at)
        due = at;
    if (wakeDue_ && *wakeDue_ <= due)
        return;
    wakeDue_ = due;
    const auto delay = std::chrono::ceil<std::chrono::microseconds>(due - at);
    tell([&](LinkListener &l) { l.wakeRequested(delay); });
}

void Link::fastSend()
{
    if (!fastLineFree())
        return;
    const auto end = gapEnd();
    if (now() < end) {
        askWake(end);
        return;
    }
    sendHead(LinkEvent::Kind::Sent);
    ackTimer_ = kAckWait;
}

void Link::receive() { fastEvent(true); }

void Link::wake()
{
    wakeDue_.reset();
    fastEvent(false);
}

void Link::fastEvent(bool bytesCame)
{
    if (!fast_ || !handshakeMode())
        return;
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;
    if (bytesCame) {
        readPort();
        consume(false);
    }
    fastSend();
}

void Link::ackTick()
{
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;
    if (ackTimer_ >= 0) {
        --ackTimer_;
        if (ackTimer_ == 0) {
            ++counters_.ackTimeouts;
            observe(LinkEvent::Kind::AckTimeout, kNothing,
                    queue_.empty() ? -1 : queue_.front().camera);
            giveUpHead(headText() + " got no acknowledge within 1 s and was given up.");
        }
    }
}

void Link::ansTick()
{
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;
    if (ansTimer_ >= 0) {
        --ansTimer_;
        if (ansTimer_ == 0) {
            ++counters_.answerTimeouts;
            observe(LinkEvent::Kind::AnswerTimeout, kNothing);
            tell([](LinkListener &l) { l.answerLost(); });
            std::string detail = "A reply failed its check, and no good repeat came within 25 s.";
            if (lastSentCamera_ >= 1)
                detail +=
                    " The last command went to camera " + std::to_string(lastSentCamera_) + ".";
            const long discards = discards_;
            const bool discard = tellTimeout("No Answer from Camera", detail, 0);
            ansTimer_ = -1;
            if (discard && discards == discards_)
                discardQueue();
        }
    }
}

}  // namespace scc
