#include "frame.h"

#include "link.h"

namespace scc {

static int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

FrameResult framePacket(const Store &st, std::string_view cmdHex, Bytes &packet)
{
    return framePacketFor(st, st.CamNo, cmdHex, packet);
}

FrameResult framePacketFor(const Store &st, int camera, std::string_view cmdHex, Bytes &packet)
{
    packet.clear();
    if (cmdHex.empty() || cmdHex.size() % 2 != 0)
        return FrameResult::BadText;
    for (char ch : cmdHex)
        if (hexDigit(ch) < 0)
            return FrameResult::BadText;
    const std::size_t n = cmdHex.size() / 2;
    if (n > 255)
        return FrameResult::TooLong;

    Bytes out;
    out.reserve(n + 9);
    if (st.AckCheck != 0)
        out.push_back(ACK);
    unsigned sum = static_cast<unsigned>(n);
    if (st.IdCont == 1 && camera >= 1 && camera <= kCameras) {
        const std::string &id = st.CamInfo[camera][1];
        if (id.empty())
            return FrameResult::NoCameraId;
        // Right-aligned in three characters: blanks in front, only the last
        // three characters used. Store texts hold one byte per character, so
        // each character goes out as its byte.
        const std::string padded = "   " + id;
        out.push_back(SOH);
        for (std::size_t k = padded.size() - 3; k < padded.size(); ++k) {
            const auto byte = static_cast<std::uint8_t>(padded[k]);
            out.push_back(byte);
            sum += byte;
        }
        sum += 2;
    }
    out.push_back(STX);
    out.push_back(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const auto byte =
            static_cast<std::uint8_t>(hexDigit(cmdHex[2 * i]) * 16 + hexDigit(cmdHex[2 * i + 1]));
        out.push_back(byte);
        sum += byte;
    }
    const unsigned c = (0xFFFFu - (sum & 0xFFFFu)) & 0xFFFFu;
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
    packet = std::move(out);
    return FrameResult::Ok;
}

Bytes commandBytes(const Bytes &packet)
{
    std::size_t i = 0;
    if (i < packet.size() && packet[i] == ACK)
        ++i;
    if (i < packet.size() && packet[i] == SOH)
        i += 4;  // SOH and the three ID bytes, whatever their values
    if (i + 1 >= packet.size() || packet[i] != STX)
        return {};
    const std::size_t n = packet[i + 1];
    const std::size_t start = i + 2;
    if (packet.size() < start + n)
        return {};
    return Bytes(packet.begin() + static_cast<long>(start),
                 packet.begin() + static_cast<long>(start + n));
}

bool asksForReply(const Bytes &packet)
{
    const Bytes command = commandBytes(packet);
    if (command.empty())
        return false;
    const std::uint8_t op = command[0];
    return op == 0x23 || op == 0x2B || op == 0x33 || op == 0x3B;
}

bool SumCheck(const std::uint8_t *packet, std::size_t length)
{
    if (length < 4 || packet[0] != STX)
        return true;
    unsigned sum = 0;
    for (std::size_t i = 1; i < length - 2; ++i)
        sum = (sum + packet[i]) & 0xFFFFu;
    const unsigned received = packet[length - 1] * 256u + packet[length - 2];
    return received != 0xFFFFu - sum;
}

std::string queueFullText()
{
    return "Commands were dropped because the transmit queue is full (" +
           std::to_string(Link::kQueueSize) + " packets waiting).";
}

namespace {

void tellNoCameraId(const Store &st, Notifier &ui)
{
    ui.message(Icon::Exclamation, kNoCameraIdText,
               "Camera " + std::to_string(st.CamNo) +
                   " has no ID while \"Camera ID on\" is ticked; give it one in Setup > "
                   "ID/Camera set. Nothing was sent.");
}

void tellNoPort(Notifier &ui)
{
    ui.message(Icon::Exclamation, kNoPortText,
               "Nothing was sent. Choose a port, or the simulated cameras, in Setup > Serial "
               "Port.");
}

}  // namespace

FrameResult queueCommand(Store &st, Link &link, std::string_view cmdHex)
{
    Bytes packet;
    const FrameResult result = framePacket(st, cmdHex, packet);
    if (result != FrameResult::Ok)
        return result;
    switch (link.append(std::move(packet), st.CamNo)) {
    case Link::Append::Queued: return FrameResult::Ok;
    case Link::Append::Full: return FrameResult::QueueFull;
    case Link::Append::NoPort: return FrameResult::NoPort;
    }
    return FrameResult::Ok;
}

FrameResult SendCmd(Store &st, Link &link, Notifier &ui, std::string_view cmdHex)
{
    const FrameResult result = queueCommand(st, link, cmdHex);
    if (result == FrameResult::NoCameraId)
        tellNoCameraId(st, ui);
    else if (result == FrameResult::NoPort)
        tellNoPort(ui);
    return result;
}

void LinkSender::SendCmd(const std::string &hex)
{
    switch (queueCommand(st_, link_, hex)) {
    case FrameResult::NoCameraId:
        if (!idTold_) {
            idTold_ = true;
            tellNoCameraId(st_, ui_);
        }
        break;
    case FrameResult::NoPort:
        if (!portTold_) {
            portTold_ = true;
            tellNoPort(ui_);
        }
        break;
    case FrameResult::QueueFull: ++refused_; break;
    default: return;
    }
    failed();
}

void LinkSender::SendCmdFor(int camera, const std::string &hex)
{
    Bytes packet;
    if (framePacketFor(st_, camera, hex, packet) != FrameResult::Ok)
        return;
    if (link_.append(std::move(packet), camera) != Link::Append::Full)
        return;
    ++refused_;
    failed();
}

void LinkSender::failed()
{
    // Asked after any box of this command has closed, so that an owner that
    // ends the action from its event loop does not end it inside that box.
    if (!pending_) {
        pending_ = true;
        if (actionHandler_)
            actionHandler_();
    }
}

void LinkSender::endAction()
{
    if (refused_ > 0 && link_.claimFullNotice())
        ui_.notice(Icon::Exclamation, queueFullText(),
                   std::to_string(refused_) + (refused_ == 1 ? " command was" : " commands were") +
                       " not queued. The commands already queued keep going out.");
    pending_ = false;
    idTold_ = false;
    portTold_ = false;
    refused_ = 0;
}

}  // namespace scc
