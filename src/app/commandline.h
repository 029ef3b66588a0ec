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
    bool fastLink = false;     // --fast-link: on; not given: as remembered
    int fastLinkGap = -1;      // milliseconds; below 0: not given
    bool noSettings = false;
    bool headless = false;    // --headless: no window, no display
    std::string setupFile;    // empty: none
};

// arguments: as QCoreApplication::arguments() gives them, the program first.
// Needs an application object for its texts (a QCoreApplication will do).
CommandLine parseCommandLine(const QStringList &arguments);

// --help-all: prints the options with the toolkit's own and ends the program.
[[noreturn]] void printHelpAll();

// The whole text of a usage error for standard error: one prefix, the fault,
// then how to get help.
QString usageErrorText(const QString &fault);

} // namespace scc
