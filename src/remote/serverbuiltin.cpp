// The remote-control server linked into the program.
#include <QString>

#include "remote/remoteserver.h"

namespace scc {

const RemoteServerEntry *remoteServerEntry(QString &) { return &builtInRemoteServer(); }

}  // namespace scc
