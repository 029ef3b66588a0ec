#pragma once
// The remote-control server as the program sees it: no Qt Network type, so
// that the program does not link Qt Network (and Kerberos, the proxy library
// and the resolver behind it) at every start. Where the server is a module
// loaded at run time, the module gives the program a RemoteServerEntry; where
// it is built in, the same entry comes from the program itself.
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "core/modalgate.h"
#include "remote/remote.h"

namespace scc {

class RemoteServerApi {
public:
    virtual ~RemoteServerApi() = default;
    // Listens on address (an IP address as text) and port; a token, when not
    // empty, must be sent by every connection first. False, with the reason
    // in errorText(), when the port cannot be had.
    virtual bool listen(const QString &address, quint16 port, const std::string &token) = 0;
    virtual void stop() = 0;
    virtual bool isListening() const = 0;
    virtual quint16 port() const = 0;
    virtual bool tokenRequired() const = 0;
    virtual QString errorText() const = 0;
    virtual int clientCount() const = 0;
    virtual void setIdleTimeout(qint64 ms) = 0;
    virtual void setHold(std::function<bool(RemoteLoad)> hold) = 0;
    virtual void post(const std::string &event) = 0;
    virtual void resume() = 0;
};

// What the server tells the program.
struct RemoteServerHooks {
    std::function<void(int count)> clientCountChanged;
    std::function<void(const QString &text)> trouble;
};

// Moves with every change of RemoteServerApi, RemoteServerHooks or
// RemoteServerEntry: a module of another build is not taken.
constexpr int kRemoteServerInterface = 1;

struct RemoteServerEntry {
    int interface;        // kRemoteServerInterface of the build that made it
    const char *version;  // kVersion of that build
    // The server over target; it waits on the program's modal gate (a module
    // has its own copy of the gate's code, but no state of its own).
    std::unique_ptr<RemoteServerApi> (*make)(RemoteTarget &target, ModalGateState &gate,
                                             const RemoteServerHooks &hooks);
    // Whether text is an IP address; if so, its usual form and whether it is
    // one of this computer's loopback addresses.
    bool (*parseAddress)(const QString &text, QString &normal, bool &loopback);
};

// The server's entry: built in, or from the module, loaded the first time it is
// asked for. nullptr when the module cannot be found or loaded, with the file
// and the reason in why (asked again, the same answer).
const RemoteServerEntry *remoteServerEntry(QString &why);

}  // namespace scc
