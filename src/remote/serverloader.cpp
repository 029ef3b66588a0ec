// The remote-control server loaded from its module the first time it is asked
// for. The module is looked for beside the program (the build folder), then in
// the program's private library folder of an installation, found from the
// program's own folder; never in the working folder or a path from the
// environment.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstring>

#include "core/version.h"
#include "remote/serverinterface.h"

namespace scc {

namespace {

const RemoteServerEntry *load(QString &why)
{
    const QString app = QCoreApplication::applicationDirPath();
    const QStringList places{app, QDir::cleanPath(app + "/" SCC_REMOTE_MODULE_DIR)};
    QString file;
    for (const QString &place : places) {
        const QString candidate = place + "/" SCC_REMOTE_MODULE_FILE;
        if (QFileInfo(candidate).isFile()) {
            file = candidate;
            break;
        }
    }
    if (file.isEmpty()) {
        why = QString("The remote-control module %1 is in neither %2 nor %3.")
                  .arg(SCC_REMOTE_MODULE_FILE, QDir::toNativeSeparators(places[0]),
                       QDir::toNativeSeparators(places[1]));
        return nullptr;
    }
    // Kept loaded for the rest of the run: the server's code is in it.
    QLibrary library(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    using EntryFunction = const RemoteServerEntry *(*)();
    const auto function =
        reinterpret_cast<EntryFunction>(library.resolve("scc_remote_server_entry"));
    const RemoteServerEntry *entry = function ? function() : nullptr;
    if (!entry) {
        why = QString("The remote-control module %1 could not be loaded: %2")
                  .arg(QDir::toNativeSeparators(file), library.errorString());
        return nullptr;
    }
    if (entry->interface != kRemoteServerInterface || std::strcmp(entry->version, kVersion) != 0) {
        why = QString("The remote-control module %1 belongs to another build of the program "
                      "(version %2).")
                  .arg(QDir::toNativeSeparators(file), entry->version);
        return nullptr;
    }
    return entry;
}

}  // namespace

const RemoteServerEntry *remoteServerEntry(QString &why)
{
    static QString failed;
    static const RemoteServerEntry *const entry = load(failed);
    why = failed;
    return entry;
}

}  // namespace scc
