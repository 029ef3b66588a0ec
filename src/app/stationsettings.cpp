#include "app/stationsettings.h"

#include <QSettings>

namespace scc {

namespace {
constexpr const char *kPort = "link/port";
constexpr const char *kSpeed = "link/speed";
constexpr const char *kAck = "link/ackCheck";
constexpr const char *kId = "link/cameraId";
constexpr const char *kFastLink = "link/fastLink";
constexpr const char *kFastLinkGap = "link/fastLinkGap";
constexpr const char *kRemoteOn = "remote/listen";
constexpr const char *kRemotePort = "remote/port";
constexpr const char *kLastFolder = "files/lastFolder";
constexpr const char *kRecent = "files/recent";

// 0 or 1 as stored; anything else gives fallback.
int flag(const QSettings &s, const char *key, int fallback)
{
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok && (v == 0 || v == 1) ? v : fallback;
}
}  // namespace

bool operator==(const StationSettings &a, const StationSettings &b)
{
    return a.port == b.port && a.speed == b.speed && a.ackCheck == b.ackCheck &&
           a.idCont == b.idCont && a.fastLink == b.fastLink && a.fastLinkGap == b.fastLinkGap &&
           a.remoteOn == b.remoteOn && a.remotePort == b.remotePort &&
           a.lastFolder == b.lastFolder && a.recent == b.recent;
}

StationSettings readStation(QSettings &s)
{
    StationSettings out;
    out.port = s.value(kPort).toString().trimmed().toStdString();
    const QString speed = s.value(kSpeed).toString();
    if (speed == "9600" || speed == "19200")
        out.speed = speed.toStdString();
    out.ackCheck = flag(s, kAck, out.ackCheck);
    out.idCont = flag(s, kId, out.idCont);
    out.fastLink = flag(s, kFastLink, 0) == 1;
    bool ok = false;
    const int gap = s.value(kFastLinkGap).toInt(&ok);
    if (ok && gap >= 0 && gap <= 1000)
        out.fastLinkGap = gap;
    const int port = s.value(kRemotePort).toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        out.remotePort = port;
    out.remoteOn = flag(s, kRemoteOn, 0) == 1 && out.remotePort != 0;
    out.lastFolder = s.value(kLastFolder).toString();
    for (const QString &path : s.value(kRecent).toStringList())
        if (!path.isEmpty() && out.recent.size() < kRecentFiles && !out.recent.contains(path))
            out.recent << path;
    return out;
}

void writeStation(QSettings &s, const StationSettings &station)
{
    s.setValue(kPort, QString::fromStdString(station.port));
    s.setValue(kSpeed, QString::fromStdString(station.speed));
    s.setValue(kAck, station.ackCheck);
    s.setValue(kId, station.idCont);
    s.setValue(kFastLink, station.fastLink ? 1 : 0);
    s.setValue(kFastLinkGap, station.fastLinkGap);
    s.setValue(kRemoteOn, station.remoteOn ? 1 : 0);
    s.setValue(kRemotePort, station.remotePort);
    s.setValue(kLastFolder, station.lastFolder);
    s.setValue(kRecent, station.recent);
}

std::string settingsUnwritableDetail(const QSettings &settings)
{
    return settings.fileName().toStdString() +
           " cannot be written: the program goes on with what was read, and what is "
           "changed now is not remembered for the next start.";
}

QByteArray readWindowPlace(QSettings &s, const QString &window)
{
    return s.value("windows/" + window).toByteArray();
}

void writeWindowPlace(QSettings &s, const QString &window, const QByteArray &place)
{
    s.setValue("windows/" + window, place);
}

QStringList withRecent(QStringList recent, const QString &path)
{
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    return recent;
}

}  // namespace scc
