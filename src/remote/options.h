#pragma once
// The remote control's command-line options, checked before the program starts:
//   --remote PORT  --remote-bind ADDRESS  --remote-token TOKEN  --remote-idle MINUTES
// The server listens on the loopback address unless an address is given, and an
// address is taken only together with a token.
#include <QString>
#include <string>

namespace scc {

constexpr const char *kLoopbackAddress = "127.0.0.1";

struct RemoteSettings {
    bool enabled = false;
    // An IP address, in its usual form.
    QString address = kLoopbackAddress;
    quint16 port = 0;
    std::string token;
    // An authenticated client silent this long is closed; 0 never.
    int idleMinutes = 10;
};

// Empty strings for options not given. On a fault returns false and says why in
// error (for the terminal); settings are then left alone.
bool parseRemoteOptions(const QString &port, const QString &bind, const QString &token,
                        RemoteSettings &settings, QString &error);

// --remote-idle MINUTES (0 for never); empty for the default. On a fault
// returns false and says why in error.
bool parseRemoteIdle(const QString &minutes, RemoteSettings &settings, QString &error);

// Whether address (as in RemoteSettings) is one of this computer's loopback
// addresses.
bool isLoopbackAddress(const QString &address);

// The longest token that fits a line after "auth ".
constexpr int kMaxTokenLength = 200;

}  // namespace scc
