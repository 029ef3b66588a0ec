#pragma once
// The program's command line, read before the window system is touched: --help,
// --version and every usage error are answered on the terminal, with or without
// a display.
#include <QString>
#include <QStringList>
#include <string>

#include "remote/options.h"

namespace scc {

// Exit code of a usage error.
constexpr int kUsageExit = 2;
// Set (to anything but empty) in the environment, it has the same effect as
// --no-settings: tests start the program with it.
constexpr const char *kNoSettingsVariable = "STUDIOCAM_NO_SETTINGS";

struct CommandLine {
    enum class Action { Run, Help, HelpAll, Version, UsageError };
    Action action = Action::Run;
    // Help and Version: the text for standard output. UsageError: what is wrong,
    // without the program's prefix (usageErrorText adds it).
    QString text;

    // Run: what the command line gave. An option not given is empty (or false)
    // and leaves what the station remembers in force.
    std::string port;         // empty: the port used last, else the first serial port
    std::string typesFolder;  // absolute; empty: the default folders
    RemoteSettings remote;
    bool fastLink = false;    // --fast-link: on; not given: as remembered
    bool noFastLink = false;  // --no-fast-link: off, whatever was remembered
    int ack = -1;             // --ack on: 0 ("Ack On"), off: 1 ("Ack Off"); -1: as remembered
    int cameraId = -1;        // --camera-id on: 1, off: 0; -1: as remembered
    int fastLinkGap = -1;     // milliseconds; below 0: not given
    bool noSettings = false;
    bool headless = false;  // --headless: no window, no display
    std::string setupFile;  // empty: none
};

// arguments: as QCoreApplication::arguments() gives them, the program first.
// The toolkit's own options (-platform, -display, -style, -geometry,
// -reverse, ...) are the toolkit's: they are passed over here.
// Needs an application object for its texts (a QCoreApplication will do).
CommandLine parseCommandLine(const QStringList &arguments);

// The arguments without the toolkit's own options, which the toolkit takes
// from the command line itself.
QStringList withoutToolkitOptions(const QStringList &arguments);

// --help-all: prints the options with the toolkit's own and ends the program.
[[noreturn]] void printHelpAll();

// The whole text of a usage error for standard error: one prefix, the fault,
// then how to get help.
QString usageErrorText(const QString &fault);

}  // namespace scc
