#include "linkstatus.h"

namespace scc {

StatusTexts statusTexts(const LinkStatus &status)
{
    StatusTexts t;
    switch (status.port) {
    case LinkStatus::Port::Open: t.port = status.portName; break;
    case LinkStatus::Port::Demo: t.port = "demo"; break;
    case LinkStatus::Port::None: t.port = "no port"; break;
    case LinkStatus::Port::Lost:
        t.port = status.portName.empty() ? "lost" : status.portName + " lost";
        break;
    }
    t.mode = status.handshake ? "handshake" : "direct";
    t.waiting = std::to_string(status.waiting) + " waiting";
    if (status.bulk) {
        const Link::BulkProgress &b = *status.bulk;
        t.progress = (b.kind == Link::BulkKind::Reading ? "Reading" : "Sending") +
                     std::string(b.camera >= 1 ? " camera " + std::to_string(b.camera) : " GROUP") +
                     ": " + std::to_string(b.done) + " of " + std::to_string(b.total);
    }
    return t;
}

LinkStatus linkStatus(const Link &link, LinkStatus::Port port, const std::string &portName)
{
    LinkStatus s;
    s.port = port;
    s.portName = portName;
    s.handshake = link.handshakeMode();
    s.waiting = link.SendCnt();
    s.bulk = link.bulkProgress();
    return s;
}

}  // namespace scc
