#pragma once
// Where the station shows what the remote control tells the operator without a
// box: a remote command's mistake, or a later message about its packets
// ("Remote 127.0.0.1:40312: No Acknowledge"). The main window puts it in its
// status line for a while; a station without a window may log it.
#include <string>

namespace scc {

class RemoteView {
public:
    virtual ~RemoteView() = default;
    virtual void showRemote(const std::string &line) = 0;
};

}  // namespace scc
