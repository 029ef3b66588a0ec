#include "remote/options.h"

#include "remote/serverinterface.h"

namespace scc {

bool parseRemoteOptions(const QString &port, const QString &bind, const QString &token,
                        RemoteSettings &settings, QString &error)
{
    RemoteSettings s;
    if (port.isEmpty()) {
        if (!bind.isEmpty() || !token.isEmpty()) {
            error = "--remote-bind and --remote-token need --remote PORT";
            return false;
        }
        settings = s;
        return true;
    }
    bool ok = false;
    const uint n = port.toUInt(&ok);
    if (!ok || n < 1 || n > 65535) {
        error = "--remote takes a port number 1..65535, not \"" + port + "\"";
        return false;
    }
    if (!token.isEmpty()) {
        if (token.size() > kMaxTokenLength) {
            error = QString("--remote-token is longer than %1 characters").arg(kMaxTokenLength);
            return false;
        }
        for (const QChar c : token) {
            if (c.unicode() <= 0x20 || c.unicode() >= 0x7F) {
                error = "--remote-token takes printable ASCII characters without blanks";
                return false;
            }
        }
    }
    if (!bind.isEmpty()) {
        if (token.isEmpty()) {
            error = "--remote-bind opens the remote control to a network: it needs "
                    "--remote-token TOKEN";
            return false;
        }
        // The server's own reading of addresses. Without the server (its module
        // cannot be loaded) the address is taken as given: the server then
        // cannot start, and says why.
        QString why;
        const RemoteServerEntry *server = remoteServerEntry(why);
        bool loopback = false;
        if (!server)
            s.address = bind;
        else if (!server->parseAddress(bind, s.address, loopback)) {
            error = "--remote-bind takes an IP address (for example 0.0.0.0 or "
                    "192.168.1.20), not \"" +
                    bind + "\"";
            return false;
        }
    }
    s.enabled = true;
    s.port = static_cast<quint16>(n);
    s.token = token.toStdString();
    settings = s;
    return true;
}

bool parseRemoteIdle(const QString &minutes, RemoteSettings &settings, QString &error)
{
    if (minutes.isEmpty())
        return true;
    bool ok = false;
    const uint n = minutes.toUInt(&ok);
    // Up to a day; 0 keeps a silent client for ever.
    if (!ok || n > 24 * 60) {
        error = "--remote-idle takes minutes 0..1440, not \"" + minutes + "\"";
        return false;
    }
    settings.idleMinutes = static_cast<int>(n);
    return true;
}

bool isLoopbackAddress(const QString &address)
{
    QString why, normal;
    bool loopback = false;
    const RemoteServerEntry *server = remoteServerEntry(why);
    if (server && server->parseAddress(address, normal, loopback))
        return loopback;
    return address == kLoopbackAddress;
}

}  // namespace scc
