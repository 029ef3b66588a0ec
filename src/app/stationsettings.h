#pragma once
// What the station remembers from one run to the next, in the platform's usual
// place for settings: the link settings, the remote control's choice and port,
// the last folder and the recent setup files. Window places are kept beside
// them by the windows. Every value is read and written here, so a new setting
// is one field, one line in readStation and one in writeStation.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

class QSettings;

namespace scc {

// Entries of File > "Open Recent".
constexpr int kRecentFiles = 8;

struct StationSettings {
    std::string port;            // empty: none remembered
    std::string speed = "9600";  // "9600" or "19200"
    int ackCheck = 0;            // 0 "Ack On", 1 "Ack Off"
    int idCont = 0;              // camera-ID addressing
    bool fastLink = false;       // Setup > "Fast Link"
    int fastLinkGap = -1;        // its pause in milliseconds, 0..1000; -1: the link's default
    bool remoteOn = false;       // the remote control listened (on the loopback address)
    int remotePort = 0;          // its port; 0: none
    QString lastFolder;          // of the setup file opened or saved last
    QStringList recent;          // setup files, the newest first
};
bool operator==(const StationSettings &a, const StationSettings &b);
inline bool operator!=(const StationSettings &a, const StationSettings &b) { return !(a == b); }

// A value that is missing or not one the program can take gives the default.
StationSettings readStation(QSettings &settings);
void writeStation(QSettings &settings, const StationSettings &station);

// Told once when the settings cannot be written, with the detail naming the file.
constexpr const char *kSettingsUnwritableText = "The settings cannot be kept.";
std::string settingsUnwritableDetail(const QSettings &settings);

// The place and size of a window, by its name (saveGeometry's bytes).
QByteArray readWindowPlace(QSettings &settings, const QString &window);
void writeWindowPlace(QSettings &settings, const QString &window, const QByteArray &place);

// The recent list with path at its head: once, and at most kRecentFiles long.
QStringList withRecent(QStringList recent, const QString &path);

}  // namespace scc
