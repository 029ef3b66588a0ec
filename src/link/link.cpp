#include "link.h"

#include "frame.h"

namespace scc {

namespace {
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
} // namespace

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

void Link::setPort(SerialPort *port) { port_ = port; }

bool Link::handshakeMode() const { return st_.AckCheck == 0 && st_.CamNo >= 1; }

bool Link::append(Bytes packet, int camera)
{
    if (sendCnt_ >= kQueueSize) {
        ++dropped_;
        if (!fullReported_) {
            fullReported_ = true;
            ui_.message(Icon::Exclamation,
                        "Commands were dropped because the transmit queue is full "
                        "(256 packets waiting).");
        }
        return false;
    }
    fullReported_ = false;
    ++sendCnt_;
    sendBuff_[sendCnt_] = std::move(packet);
    sendFor_[sendCnt_] = camera;
    return true;
}

void Link::SendBuffShift()
{
    if (sendCnt_ <= 1) {
        if (sendCnt_ == 1)
            sendBuff_[1].clear();
        sendCnt_ = 0;
        return;
    }
    for (int i = 2; i <= sendCnt_; ++i) {
        sendBuff_[i - 1] = std::move(sendBuff_[i]);
        sendFor_[i - 1] = sendFor_[i];
    }
    sendBuff_[sendCnt_].clear();
    --sendCnt_;
}

void Link::CommOut(const Bytes &bytes)
{
    if (port_)
        port_->write(bytes);
    if (monSend_)
        monSend_(monitorText(bytes));
}

void Link::sendHead()
{
    lastSentCamera_ = sendFor_[1];
    CommOut(sendBuff_[1]);
    if (sent_)
        sent_(sendBuff_[1], sendFor_[1]);
}

void Link::linkTick()
{
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;

    if (!handshakeMode()) {
        if (sendCnt_ > 0) {
            // A head sent in handshake mode and still awaiting its ACK leaves
            // here for good: the wait for it ends with it. Otherwise the wait
            // would run on in handshake mode and drop the next packet, never
            // sent, as unacknowledged.
            if (ackTimer_ > 0)
                ackTimer_ = -1;
            sendHead();
            SendBuffShift();
        }
        return;
    }

    // A port that fails while it is asked may be taken away by its owner at
    // once, so it is looked at again before it is read.
    const std::size_t waiting = port_ ? port_->bytesWaiting() : 0;
    if (waiting >= 1 && port_) {
        Bytes in = port_->readAll();
        if (!in.empty()) {
            if (monRec_)
                monRec_(monitorText(in));
            recBuff_.insert(recBuff_.end(), in.begin(), in.end());
        }
    }

    consume();

    if (sendCnt_ > 0 && ackTimer_ == -1 && ansTimer_ == -1) {
        sendHead();
        ackTimer_ = kAckWait;
    }
}

void Link::consume()
{
    std::size_t pos = 0;  // bytes of recBuff_ consumed so far
    bool consumedAny = false;
    for (;;) {
        while (pos < recBuff_.size()) {
            const std::uint8_t first = recBuff_[pos];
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
                    ansTimer_ = kAnsWait;
                    CommOut(Bytes{NAK});
                } else {
                    if (recCmd_)
                        recCmd_(frame, static_cast<int>(length));
                    ansTimer_ = -1;
                    CommOut(Bytes{ACK});
                }
                continue;
            }
            if (first == ACK) {
                if (ackTimer_ > 0) {
                    ackTimer_ = -1;
                    SendBuffShift();
                }
            } else if (first == NAK) {
                if (ackTimer_ > 0) {
                    if (sendCnt_ > 0)
                        sendHead();
                    ackTimer_ = kAckWait;
                }
            }
            ++pos;
            consumedAny = true;
        }
        recBuff_.erase(recBuff_.begin(), recBuff_.begin() + static_cast<long>(pos));
        pos = 0;
        if (recBuff_.empty() || consumedAny) {
            partialTicks_ = 0;
            return;
        }
        // A partial frame at the front that made no progress this tick.
        if (++partialTicks_ < kPartialFrameTicks)
            return;
        // Give it up: drop its start byte and scan on from the next byte.
        partialTicks_ = 0;
        recBuff_.erase(recBuff_.begin());
        consumedAny = true;
    }
}

void Link::ackTick()
{
    BusyGuard guard(busy_);
    if (!guard.entered())
        return;
    if (ackTimer_ >= 0) {
        --ackTimer_;
        if (ackTimer_ == 0) {
            ui_.message(Icon::Exclamation, "No Acknowledge");
            ackTimer_ = -1;
            SendBuffShift();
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
            ui_.message(Icon::Exclamation, "No Answer from Camera");
            ansTimer_ = -1;
        }
    }
}

} // namespace scc
