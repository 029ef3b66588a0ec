// The remote-control server as a module the program loads at run time: the
// one symbol it exports.
#include <QtGlobal>

#include "remote/remoteserver.h"

extern "C" Q_DECL_EXPORT const scc::RemoteServerEntry *scc_remote_server_entry()
{
    return &scc::builtInRemoteServer();
}
