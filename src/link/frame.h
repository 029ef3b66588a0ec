#pragma once
// The wire format towards the cameras: framing a command text into a packet for
// the selected camera, and checking a received reply frame.
//   [06] [01 id id id] 02 n data... sumLow sumHigh
#include <string>
#include <string_view>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t NAK = 0x15;

enum class FrameResult {
    Ok,
    NoCameraId,   // addressing on and the selected camera has no ID
    BadText,      // empty, odd length, a character that is not a hex digit
    TooLong,      // more than 255 data bytes
    QueueFull,    // framed, but the transmit queue had no room for it
};

// Frames cmdHex (two hex digits per byte, either case) for camera st.CamNo with
// the acknowledge prefix and address that st.AckCheck and st.IdCont ask for.
// On anything but Ok, packet is left empty.
FrameResult framePacket(const Store &st, std::string_view cmdHex, Bytes &packet);

// True when the reply frame (02 n data sumLow sumHigh, length = n + 4) fails the
// start byte or checksum test.
bool SumCheck(const std::uint8_t *packet, std::size_t length);
inline bool SumCheck(const Bytes &packet) { return SumCheck(packet.data(), packet.size()); }

// The command bytes of a packet framed here: what follows the start and length
// bytes, past any acknowledge prefix and address. Empty for anything else.
Bytes commandBytes(const Bytes &packet);

class Link;

// Frames the text and appends it to the transmit queue. A missing camera ID is
// told to the operator ("No Camera ID") and nothing is queued; text that cannot
// be framed is dropped without a message (every caller passes valid text); a
// full queue refuses the packet (Link::append tells the operator).
FrameResult SendCmd(Store &st, Link &link, Notifier &ui, std::string_view cmdHex);

// CommandSink over SendCmd, for the command builders.
class LinkSender final : public CommandSink {
public:
    LinkSender(Store &st, Link &link, Notifier &ui) : st_(st), link_(link), ui_(ui) {}
    void SendCmd(const std::string &hex) override { scc::SendCmd(st_, link_, ui_, hex); }

private:
    Store &st_;
    Link &link_;
    Notifier &ui_;
};

} // namespace scc
