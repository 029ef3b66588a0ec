#include "dispatcher.h"

#include <algorithm>

#include "core/numform.h"
#include "link/frame.h"
#include "link/link.h"
#include "protocol/itemreplies.h"
#include "protocol/mainreplies.h"
#include "protocol/registermap.h"

namespace scc {

DataTexts dataTexts(const Bytes &packet, int length)
{
    DataTexts d;
    // A longer reply keeps its first ten data texts: no decoder reads past D4.
    const int last = std::min<int>(length - 2, static_cast<int>(packet.size()));
    for (int p = 3; p <= last && p - 2 <= kDataTexts; ++p)
        d[p - 2] = hex2(packet[p - 1]);
    return d;
}

namespace {

// Row of Dispatcher::asked_ for a reply command byte, -1 for other bytes.
int replyRow(int command)
{
    switch (command) {
    case replyCommandOf(kModeCommand): return 0;
    case replyCommandOf(kExtModeCommand): return 1;
    case replyCommandOf(kAnalogCommand): return 2;
    case replyCommandOf(kExtAnalogCommand): return 3;
    default: return -1;
    }
}

}  // namespace

Dispatcher::Dispatcher(Store &st, MainPanelOps &panel, AutoMessage &autoMessage)
    : st_(st), panel_(panel), auto_(autoMessage)
{}

Dispatcher::Asked *Dispatcher::readRequest(const Bytes &packet)
{
    const Bytes command = commandBytes(packet);
    // A read request is its reply's command byte plus 1, then the register.
    if (command.size() < 2)
        return nullptr;
    const int row = replyRow(command[0] - (kReadOffset - kReplyOffset));
    if (row >= 0)
        return &asked_[row][command[1]];
    // The start of a step pulse (the pulse bit set, and in the field the mask
    // leaves free): the camera moves its filter on and reports where it is.
    const ModeField &pulse = field::kFilterPulse;
    const int bit = 1 << pulse.shift;
    const bool pulseOn = command[0] == pulse.command && command[1] == pulse.reg &&
                         command.size() >= 3 && (command[2] & bit) &&
                         (command.size() < 4 || !(command[3] & bit));
    return pulseOn ? &asked_[replyRow(replyCommandOf(field::kFilter.command))][field::kFilter.reg]
                   : nullptr;
}

void Dispatcher::noteSent(const Bytes &packet, int camera, bool repeat, bool prefixed)
{
    Asked *asked = prefixed ? nullptr : readRequest(packet);
    if (!asked || camera < 0 || camera > kCameras)
        return;
    if (asked->camera != camera) {
        asked->camera = camera;
        asked->owed = 1;
    } else if (!repeat) {
        ++asked->owed;
    }
}

void Dispatcher::noteGivenUp(const Bytes &packet, int camera)
{
    Asked *asked = readRequest(packet);
    if (asked && asked->camera == camera && asked->owed > 0)
        --asked->owed;
}

void Dispatcher::replyCame(int row, int reg)
{
    if (rejectedRow_ < 0)
        return;
    // The camera sends one reply at a time and repeats it until it is taken or
    // given up: another reply means the rejected one is gone.
    Asked &rejected = asked_[rejectedRow_][rejectedReg_];
    if ((rejectedRow_ != row || rejectedReg_ != reg) && rejected.owed > 0)
        --rejected.owed;
    rejectedRow_ = -1;
}

void Dispatcher::noteRejected(const Bytes &frame, int length)
{
    // Only the check failed: the command byte and register are taken as they
    // read. A frame too short to name them tells nothing.
    if (length < 6 || frame.size() < 4)
        return;
    const int row = replyRow(frame[2]);
    const int reg = frame[3];
    replyCame(row, reg);
    if (row >= 0 && asked_[row][reg].owed > 0) {
        rejectedRow_ = row;
        rejectedReg_ = reg;
    }
}

void Dispatcher::forgetRequests()
{
    for (auto &row : asked_)
        for (Asked &asked : row)
            asked = Asked{};
    rejectedRow_ = -1;
}

int Dispatcher::replyCamera(int command, int reg) const
{
    const int row = replyRow(command);
    if (row < 0 || reg < 0 || reg > 255 || asked_[row][reg].owed <= 0)
        return st_.CamNo;
    return asked_[row][reg].camera;
}

int Dispatcher::takeReplyCamera(int command, int reg)
{
    const int camera = replyCamera(command, reg);
    const int row = replyRow(command);
    if (row >= 0 && reg >= 0 && reg <= 255 && asked_[row][reg].owed > 0)
        --asked_[row][reg].owed;
    return camera;
}

void Dispatcher::RecCmd(const Bytes &packet, int length)
{
    const DataTexts d = dataTexts(packet, length);
    const int row = replyRow(static_cast<int>(hexValue(d[1])));
    replyCame(row, static_cast<int>(hexValue(d[2])));
    if (row == 0 || row == 1) {
        const int camera =
            takeReplyCamera(static_cast<int>(hexValue(d[1])), static_cast<int>(hexValue(d[2])));
        RecModeMain(st_, panel_, camera, d[1], d[2], d[3]);
        RecModeFunc(st_, menu_, camera, d[1], d[2], d[3]);
    } else if (row == 2 || row == 3) {
        const int camera =
            takeReplyCamera(static_cast<int>(hexValue(d[1])), static_cast<int>(hexValue(d[2])));
        RecAnalogMain(st_, panel_, camera, d[1], d[2], d[3]);
        RecAnalogFunc(st_, menu_, camera, d[1], d[2], d[3], d[4]);
    } else if (d[1] == hex2(kAutoCommand)) {
        auto_.RecAuto(d[2], d[3]);
    }
}

DispatcherLink::DispatcherLink(Link &link, Dispatcher &dispatcher) : link_(link), d_(dispatcher)
{
    link_.subscribe(this);
}

DispatcherLink::~DispatcherLink() { link_.unsubscribe(this); }

void DispatcherLink::packetSent(const Bytes &packet, int camera, bool repeated)
{
    // The packet as written: its prefix is the mode it left in.
    d_.noteSent(packet, camera, repeated, !packet.empty() && packet[0] == ACK);
}

}  // namespace scc
