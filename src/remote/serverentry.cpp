#include <QHostAddress>
#include <QObject>

#include "core/version.h"
#include "remote/remoteserver.h"

namespace scc {

namespace {

std::unique_ptr<RemoteServerApi> make(RemoteTarget &target, ModalGateState &gate,
                                      const RemoteServerHooks &hooks)
{
    shareModalGate(gate);
    auto server = std::make_unique<RemoteServer>(target);
    if (hooks.clientCountChanged)
        QObject::connect(server.get(), &RemoteServer::clientCountChanged, server.get(),
                         hooks.clientCountChanged);
    if (hooks.trouble)
        QObject::connect(server.get(), &RemoteServer::trouble, server.get(), hooks.trouble);
    return server;
}

bool parseAddress(const QString &text, QString &normal, bool &loopback)
{
    QHostAddress address;
    if (!address.setAddress(text))
        return false;
    normal = address.toString();
    loopback = address.isLoopback();
    return true;
}

}  // namespace

const RemoteServerEntry &builtInRemoteServer()
{
    static const RemoteServerEntry entry{kRemoteServerInterface, kVersion, &make, &parseAddress};
    return entry;
}

}  // namespace scc
