#include "linkmonitor.h"

#include <cstdio>
#include <ctime>

namespace scc {

namespace {

std::string timeText(std::chrono::system_clock::time_point t)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms < 0 ? ms + 1000 : ms));
    return out;
}

std::string cameraText(int camera)
{
    if (camera < 0)
        return {};
    return camera == 0 ? ", GROUP" : ", camera " + std::to_string(camera);
}

}  // namespace

LinkMonitor::LinkMonitor(const Link &link, std::size_t maxLines)
    : link_(link),
      maxLines_(maxLines < 1 ? 1 : maxLines),
      clock_([] { return std::chrono::system_clock::now(); }),
      base_(link.counters())
{}

void LinkMonitor::add(const char *direction, const Bytes &bytes, const std::string &note)
{
    std::string hex = monitorText(bytes);
    if (!hex.empty())
        hex.erase(0, 1);
    // Bytes in a column wide enough for a whole addressed packet.
    if (hex.size() < 36)
        hex.resize(36, ' ');
    lines_.push_back(timeText(clock_()) + "  " + direction + "  " + hex + "  " + note);
    ++recorded_;
    while (lines_.size() > maxLines_)
        lines_.pop_front();
}

void LinkMonitor::note(const std::string &text)
{
    if (paused_) {
        ++missed_;
        return;
    }
    add("--", Bytes{}, text);
}

void LinkMonitor::linkEvent(const LinkEvent &e)
{
    if (paused_) {
        ++missed_;
        return;
    }
    using Kind = LinkEvent::Kind;
    switch (e.kind) {
    case Kind::Sent: add("TX", e.bytes, "packet" + cameraText(e.camera)); break;
    case Kind::Repeated: add("TX", e.bytes, "packet again after NAK" + cameraText(e.camera)); break;
    case Kind::AckSent: add("TX", e.bytes, "ACK for the reply"); break;
    case Kind::NakSent: add("TX", e.bytes, "NAK for the bad reply"); break;
    case Kind::AckReceived: add("RX", e.bytes, e.count ? "ACK" : "ACK, none awaited"); break;
    case Kind::NakReceived: add("RX", e.bytes, e.count ? "NAK" : "NAK, none awaited"); break;
    case Kind::Reply: add("RX", e.bytes, "reply"); break;
    case Kind::BadReply: add("RX", e.bytes, "bad reply: wrong start byte or checksum"); break;
    case Kind::Stray: add("RX", e.bytes, "stray bytes, skipped"); break;
    case Kind::PartialDropped: add("RX", e.bytes, "frame never completed, given up"); break;
    case Kind::AckTimeout:
        add("--", e.bytes, "No Acknowledge: packet given up" + cameraText(e.camera));
        break;
    case Kind::NakLimit:
        add("--", e.bytes,
            "No Acknowledge: " + std::to_string(e.count) + " NAKs in a row, packet given up" +
                cameraText(e.camera));
        break;
    case Kind::AnswerTimeout: add("--", e.bytes, "No Answer from Camera"); break;
    case Kind::Discarded:
        add("--", e.bytes, std::to_string(e.count) + " waiting packets discarded");
        break;
    }
}

void LinkMonitor::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    if (!paused && missed_ > 0) {
        add("--", Bytes(), "paused: " + std::to_string(missed_) + " events not recorded");
        missed_ = 0;
    }
}

void LinkMonitor::clear()
{
    lines_.clear();
    recorded_ = 0;
    missed_ = 0;
    ++clears_;
    base_ = link_.counters();
}

Link::Counters LinkMonitor::counters() const
{
    const Link::Counters &now = link_.counters();
    Link::Counters c;
    c.sent = now.sent - base_.sent;
    c.repeats = now.repeats - base_.repeats;
    c.acks = now.acks - base_.acks;
    c.naks = now.naks - base_.naks;
    c.ackTimeouts = now.ackTimeouts - base_.ackTimeouts;
    c.nakLimits = now.nakLimits - base_.nakLimits;
    c.replies = now.replies - base_.replies;
    c.badReplies = now.badReplies - base_.badReplies;
    c.answerTimeouts = now.answerTimeouts - base_.answerTimeouts;
    return c;
}

std::string LinkMonitor::countersText() const
{
    const Link::Counters c = counters();
    auto n = [](long v) { return std::to_string(v); };
    return "Packets sent " + n(c.sent) + " (repeats " + n(c.repeats) + ")   ACKs " + n(c.acks) +
           "   NAKs " + n(c.naks) + "   Acknowledge time-outs " + n(c.ackTimeouts) +
           "   Given up after " + n(Link::kNakLimit) + " NAKs " + n(c.nakLimits) + "   Replies " +
           n(c.replies) + "   Bad replies " + n(c.badReplies) + "   Answer time-outs " +
           n(c.answerTimeouts) + "   Packets waiting " + n(link_.SendCnt());
}

std::string LinkMonitor::text() const
{
    std::string out;
    if (recorded_ > lines_.size())
        out += "(" + std::to_string(recorded_ - lines_.size()) + " earlier lines not kept)\n";
    for (const std::string &line : lines_)
        out += line + '\n';
    out += countersText() + '\n';
    return out;
}

}  // namespace scc
