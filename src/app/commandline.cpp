#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "core/startup.h"

namespace scc {

QString usageErrorText(const QString &fault)
{
    return "studiocam: " + fault + "\nTry 'studiocam --help'.\n";
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Sets up and adjusts up to eight studio colour cameras over one serial line.\n"
        "The camera types are the *.fcl files of the working folder, then of the\n"
        "installed types folder and of the user's types folder, or of the folder\n"
        "given with --types.");
    const QCommandLineOption helpOption(QStringList{"h", "help"}, "Displays help on commandline options.");
    const QCommandLineOption versionOption(QStringList{"v", "version"}, "Displays version information.");
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    const QCommandLineOption portOption(
        "port",
        "Serial port to open (for example /dev/ttyUSB0 or COM3), or \"demo\" for the "
        "built-in simulated cameras. Default: the port used last, else the first serial port.",
        "device");
    parser.addOption(portOption);
    const QCommandLineOption typesOption(
        "types",
        "Folder whose *.fcl function list files are the camera types. Default: the "
        "working folder, then the installed and the user's types folders.",
        "folder");
    parser.addOption(typesOption);
    const QCommandLineOption remoteOption(
        "remote",
        "Listen for remote-control commands on this TCP port (loopback only, unless "
        "--remote-bind is given).",
        "port");
    const QCommandLineOption remoteBindOption(
        "remote-bind",
        "Listen for remote-control commands on this address instead (0.0.0.0 for every "
        "network); needs --remote-token.",
        "address");
    const QCommandLineOption remoteTokenOption(
        "remote-token",
        "Every remote-control client must first send \"auth TOKEN\" with this token.",
        "token");
    const QCommandLineOption fastLinkOption(
        "fast-link",
        "Start with Setup > Fast Link on: in handshake mode each command leaves as soon "
        "as the one before it is acknowledged (and answered), not on the next 40 ms tick.");
    const QCommandLineOption fastLinkGapOption(
        "fast-link-gap",
        "With Fast Link, wait this long after the last byte received before the next "
        "command (for cameras that need a pause). Default: 1.",
        "ms");
    parser.addOption(fastLinkOption);
    parser.addOption(fastLinkGapOption);
    parser.addOption(remoteOption);
    parser.addOption(remoteBindOption);
    parser.addOption(remoteTokenOption);
    const QCommandLineOption noSettingsOption(
        "no-settings",
        "Start with the default settings and remember nothing of this run (port, speed, "
        "link mode, Fast Link, remote control, window places, recent files).");
    parser.addOption(noSettingsOption);
    parser.addPositionalArgument("setup", "Setup data file (*.csd) to open at start.", "[setup]");

    CommandLine out;
    auto fault = [&out](const QString &text) {
        out.action = CommandLine::Action::UsageError;
        out.text = text;
        return out;
    };
    if (!parser.parse(arguments))
        return fault(parser.errorText());
    if (parser.isSet(helpOption)) {
        out.action = CommandLine::Action::Help;
        out.text = parser.helpText();
        return out;
    }
    if (parser.isSet(versionOption)) {
        out.action = CommandLine::Action::Version;
        out.text = QString("%1 %2\n").arg(kProgramName, kVersion);
        return out;
    }

    QString remoteError;
    if (!parseRemoteOptions(parser.value(remoteOption), parser.value(remoteBindOption),
                            parser.value(remoteTokenOption), out.remote, remoteError))
        return fault(remoteError);
    out.remoteGiven = parser.isSet(remoteOption);
    out.port = parser.value(portOption).toStdString();
    out.fastLink = parser.isSet(fastLinkOption);
    if (parser.isSet(fastLinkGapOption)) {
        bool ok = false;
        const int gap = parser.value(fastLinkGapOption).toInt(&ok);
        if (!ok || gap < 0 || gap > 1000)
            return fault("--fast-link-gap takes milliseconds, 0 to 1000");
        out.fastLinkGap = gap;
    }
    if (parser.isSet(typesOption)) {
        // The folder as the operator wrote it, made absolute: every later reload reads there.
        const QString types = parser.value(typesOption);
        if (!QFileInfo(types).isDir())
            return fault("--types " + types + ": no such folder");
        out.typesFolder = QDir(types).absolutePath().toStdString();
    }
    out.noSettings = parser.isSet(noSettingsOption);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fault(QString("one setup file at a time, not %1: %2")
                         .arg(files.size())
                         .arg(files.join(", ")));
    if (!files.isEmpty())
        out.setupFile = files.first().toStdString();
    return out;
}

} // namespace scc
