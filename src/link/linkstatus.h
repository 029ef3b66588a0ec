#pragma once
// What the main window's status line says about the line: the port, the link
// mode, the packets waiting and the progress of a bulk transfer.
#include <optional>
#include <string>

#include "link/link.h"

namespace scc {

struct LinkStatus {
    enum class Port { Open, Demo, None, Lost };
    Port port = Port::None;
    std::string portName;  // the device, for Open and Lost
    bool handshake = true;
    int waiting = 0;
    std::optional<Link::BulkProgress> bulk;
};

// The status line's fields as texts; progress is empty while no bulk transfer
// runs.
struct StatusTexts {
    std::string port;
    std::string mode;
    std::string waiting;
    std::string progress;
    bool operator==(const StatusTexts &o) const
    {
        return port == o.port && mode == o.mode && waiting == o.waiting && progress == o.progress;
    }
};

StatusTexts statusTexts(const LinkStatus &status);

// The state of the line as the link and the main window's port know it.
LinkStatus linkStatus(const Link &link, LinkStatus::Port port, const std::string &portName);

}  // namespace scc
