#pragma once
// The reply dispatcher: every good reply packet is turned into its data texts
// D1..D10 and routed by its command byte to the decoders.
//   22, 2A  RecModeMain, then RecModeFunc
//   32, 3A  RecAnalogMain, then RecAnalogFunc
//   40      RecAuto
//   others  ignored
// A reply carries no address. The dispatcher follows the read requests that
// leave on the link, and stores a reply for the camera of the last request for
// its register that left before it, as long as that camera still has a reply of
// the register to come. A request that no camera answers is owed nothing: one
// sent with the acknowledge prefix, one the link gave up without its
// acknowledge, one whose reply was rejected and never came again. The start of
// a filter step pulse asks for the filter position the camera then reports. A
// report that nothing asked for (a tally report) is taken for the selected
// camera.
#include <array>
#include <string>

#include "core/interfaces.h"
#include "core/store.h"
#include "link/link.h"
#include "protocol/autosetup.h"
#include "protocol/funcmenuops.h"
#include "protocol/mainpanelops.h"

namespace scc {

constexpr int kDataTexts = 10;
using DataTexts = std::array<std::string, kDataTexts + 1>;  // [1..10], [0] unused

// The data bytes of a packet of total length L (02 n data... sumLow sumHigh) as
// two-digit upper-case hex texts; positions 3..L-2, at most ten, the rest empty.
DataTexts dataTexts(const Bytes &packet, int length);

class Dispatcher {
public:
    Dispatcher(Store &st, MainPanelOps &panel, AutoMessage &autoMessage);
    // The function menu; null until it exists (its decoders then see no window).
    void setFuncMenu(FuncMenuOps *menu) { menu_ = menu; }

    void RecCmd(const Bytes &packet, int length);

    // The link sent packet, framed for camera (0..8). A read request (23, 2B, 33,
    // 3B and a register) makes its camera the owner of the register's replies,
    // owed one more reply; so does the start of a filter step pulse (20 14 with
    // bit 0 set) for the filter position (22 00) the camera reports after it.
    // repeat says the packet was written again after a NAK, which the camera
    // answers once, not twice; prefixed that it left with the acknowledge
    // prefix, which no camera answers.
    void noteSent(const Bytes &packet, int camera, bool repeat = false, bool prefixed = false);
    // The link gave up a packet it sent for camera without an acknowledge: a
    // read request so given up is owed no reply.
    void noteGivenUp(const Bytes &packet, int camera);
    // The link answered a reply frame that failed its check with NAK and awaits
    // its repeat. Should another reply come first, the camera has given this one
    // up: the request it answered is owed nothing more.
    void noteRejected(const Bytes &frame, int length);
    // The wait for a rejected reply's repeat ran out: nothing asked before it is
    // answered any more.
    void noteAnswerLost() { forgetRequests(); }
    // Another line takes the place of the one the requests went out on: none of
    // them will be answered.
    void forgetRequests();
    // The camera the next reply with this command byte and register is for: the
    // camera of the last read request for it that left, while that camera is
    // still owed a reply of it, else the selected camera.
    int replyCamera(int command, int reg) const;

private:
    // replyCamera, and the reply is counted as answered.
    int takeReplyCamera(int command, int reg);

    Store &st_;
    MainPanelOps &panel_;
    AutoMessage &auto_;
    FuncMenuOps *menu_ = nullptr;
    // Per reply command (22, 2A, 32, 3A) and register: the camera last asked
    // (-1 while none was) and how many of its requests are still unanswered. A
    // request answered is done with: a later report of the register is nobody's
    // answer and goes to the camera selected.
    struct Asked {
        int camera = -1;
        int owed = 0;
    };
    Asked asked_[4][256];
    // The entry whose reply the packet asks for (a read request's register, the
    // filter position after a step pulse), or nullptr.
    Asked *readRequest(const Bytes &packet);
    // A reply of this row (-1: none of the four) and register came: a rejected
    // reply of another one is not sent again, its request is owed nothing.
    void replyCame(int row, int reg);
    // The reply rejected last while its repeat is awaited; row -1 for none.
    int rejectedRow_ = -1;
    int rejectedReg_ = 0;
};

// The dispatcher on the link: every good reply goes to RecCmd, and it follows
// the packets that leave, those given up, the replies rejected and the end of
// an answer wait. Subscribed to the link while it lives.
class DispatcherLink final : public LinkListener {
public:
    DispatcherLink(Link &link, Dispatcher &dispatcher);
    ~DispatcherLink() override;
    DispatcherLink(const DispatcherLink &) = delete;
    DispatcherLink &operator=(const DispatcherLink &) = delete;

    void replyReceived(const Bytes &frame, int length) override { d_.RecCmd(frame, length); }
    void replyRejected(const Bytes &frame, int length) override { d_.noteRejected(frame, length); }
    void packetSent(const Bytes &packet, int camera, bool repeated) override;
    void packetGivenUp(const Bytes &packet, int camera) override { d_.noteGivenUp(packet, camera); }
    void answerLost() override { d_.noteAnswerLost(); }

private:
    Link &link_;
    Dispatcher &d_;
};

}  // namespace scc
