#pragma once
// The wire format towards the cameras: framing a command text into a packet for
// the selected camera, and checking a received reply frame.
//   [06] [01 id id id] 02 n data... sumLow sumHigh
#include <functional>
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
    NoCameraId,  // addressing on and the selected camera has no ID
    BadText,     // empty, odd length, a character that is not a hex digit
    TooLong,     // more than 255 data bytes
    QueueFull,   // framed, but the transmit queue had no room for it
    NoPort,      // framed, but no port is open to send it on
};

// The messages of a command that cannot be queued.
constexpr const char *kNoCameraIdText = "No Camera ID";
constexpr const char *kNoPortText = "No serial port is open.";
// The refusal of a full queue; it names the queue's size.
std::string queueFullText();

// Frames cmdHex (two hex digits per byte, either case) for camera st.CamNo with
// the acknowledge prefix and address that st.AckCheck and st.IdCont ask for.
// On anything but Ok, packet is left empty.
FrameResult framePacket(const Store &st, std::string_view cmdHex, Bytes &packet);
// The same for camera (0..8) instead of the selected one.
FrameResult framePacketFor(const Store &st, int camera, std::string_view cmdHex, Bytes &packet);

// True when the reply frame (02 n data sumLow sumHigh, length = n + 4) fails the
// start byte or checksum test.
bool SumCheck(const std::uint8_t *packet, std::size_t length);
inline bool SumCheck(const Bytes &packet) { return SumCheck(packet.data(), packet.size()); }

// The command bytes of a packet framed here: what follows the start and length
// bytes, past any acknowledge prefix and address. Empty for anything else.
Bytes commandBytes(const Bytes &packet);

// True when the packet is a read request (commands 23, 2B, 33 and 3B), which the
// camera answers with a reply frame after its ACK.
bool asksForReply(const Bytes &packet);

class Link;

// Frames the text for the selected camera and appends it to the transmit queue.
// Tells the operator nothing.
FrameResult queueCommand(Store &st, Link &link, std::string_view cmdHex);

// One command on its own: queueCommand, and a missing camera ID ("No Camera ID")
// or a missing port is told to the operator. Text that cannot be framed is
// dropped without a message (every caller passes valid text), and a full queue
// is only reported to the caller.
FrameResult SendCmd(Store &st, Link &link, Notifier &ui, std::string_view cmdHex);

// CommandSink over the link, for the command builders. It groups the commands of
// one operator action (a control change, a read all, a send all, a page send, a
// recall, a copy): a failure that every command of the action meets (no camera
// ID, no port) is told once, when the first command meets it, and the commands
// a full queue refused are told once the action has queued all that fits, in a
// box that does not hold the line.
class LinkSender final : public CommandSink {
public:
    LinkSender(Store &st, Link &link, Notifier &ui) : st_(st), link_(link), ui_(ui) {}
    void SendCmd(const std::string &hex) override;
    void SendCmdFor(int camera, const std::string &hex) override;

    // Ends the operator's action: tells what the full queue refused during it and
    // lets the next action's failures be told again.
    void endAction();
    // Called once per action, as soon as the action has met a failure, so that
    // the owner can end the action when control comes back to it (the main
    // window: on the next pass of its event loop).
    void setActionHandler(std::function<void()> handler) { actionHandler_ = std::move(handler); }

private:
    // The action has met a failure: its owner is asked to end it.
    void failed();

    Store &st_;
    Link &link_;
    Notifier &ui_;
    std::function<void()> actionHandler_;
    bool pending_ = false;  // the action has met a failure
    bool idTold_ = false;
    bool portTold_ = false;
    int refused_ = 0;  // commands the full queue refused in this action
};

}  // namespace scc
