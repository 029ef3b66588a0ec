#pragma once
// The share of the camera line that remote commands hold: the packets they
// queued that are still waiting, as line time. A client's next command waits
// while this is more than about a second, so the operator's own clicks never
// wait long behind remote work; and a remote bulk transfer (read all, send all,
// page send) waits while another one's packets do.
//
// The link's queue is first in, first out, so the packets of one command are a
// run of the link's count of queued packets; those before the count of packets
// that have left are gone (sent, given up or discarded).
#include <deque>
#include <string>

#include "core/store.h"
#include "link/link.h"
#include "remote/remote.h"

namespace scc {

class RemoteBacklog {
public:
    static constexpr int kLimitMs = 1000;
    // The link writes at most one packet per tick of its timer (but with Fast
    // Link in handshake mode).
    static constexpr int kTickMs = Link::kLinkTickMs;

    RemoteBacklog(const Link &link, const Store &st) : link_(link), st_(st) {}

    // Around the packets one remote command of client queues.
    void begin(const std::string &client = {});
    void end(bool bulk);
    // The client whose remote command queued packet n of the link (counted
    // from 0 in the order queued) when it is waiting or the last to leave;
    // null for a packet of the operator's.
    const std::string *queuedBy(long n) const;

    // Line time of the remote commands' packets still waiting, in ms.
    int lineMs() const;
    // A remote bulk transfer still has packets waiting.
    bool bulkWaiting() const;
    // The next command of a client waits.
    bool full() const { return lineMs() >= kLimitMs; }
    // A client's next line, of that load, waits: remote commands hold about a
    // second of the line already, the transmit queue is half full (so a script
    // never fills it), or it is a bulk transfer while another one's packets wait.
    bool holds(RemoteLoad load) const;

    // Line time of one packet of that many bytes at the line's speed: its bytes
    // and the camera's acknowledge, in whole link ticks; with Fast Link (fast)
    // as they take on the wire, and the gap after them.
    static int packetMs(std::size_t bytes, int baud, bool fast = false, int gapMs = 0);

private:
    struct Run {
        long from, to;  // the link's queued-packet count before and after
        bool bulk;
        std::string client;
    };
    long left() const { return link_.appendedPackets() - link_.SendCnt(); }
    void forgetSent() const;

    const Link &link_;
    const Store &st_;
    mutable std::deque<Run> runs_;
    long mark_ = 0;
    std::string client_;
};

}  // namespace scc
