#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/startup.h"

#include <cstdlib>

namespace scc {

QString usageErrorText(const QString &fault)
{
    return "studiocam: " + fault + "\nTry 'studiocam --help'.\n";
}

namespace {

// The program's options, for reading and for the help texts.
struct Options {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();  // and --help-all
    QCommandLineOption version{QStringList{"v", "version"}, "Displays version information."};
    QCommandLineOption port{
        "port",
        "Serial port to open (for example /dev/ttyUSB0 or COM3), or \"demo\" for the "
        "built-in simulated cameras. Default: the port used last, else the first serial port.",
        "device"};
    QCommandLineOption types{
        "types",
        "Folder whose *.fcl function list files are the camera types. Default: the "
        "working folder, then the installed and the user's types folders.",
        "folder"};
    QCommandLineOption fastLink{
        "fast-link",
        "Start with Setup > Fast Link on: in handshake mode each command leaves as soon "
        "as the one before it is acknowledged (and answered), not on the next 40 ms tick."};
    QCommandLineOption fastLinkGap{
        "fast-link-gap",
        "With Fast Link, wait this long after the last byte on the line, either way, before the next "
        "command (for cameras that need a pause). Default: 1.",
        "ms"};
    QCommandLineOption remote{
        "remote",
        "Listen for remote-control commands on this TCP port (loopback only, unless "
        "--remote-bind is given).",
        "port"};
    QCommandLineOption remoteBind{
        "remote-bind",
        "Listen for remote-control commands on this address instead (0.0.0.0 for every "
        "network); needs --remote-token.",
        "address"};
    QCommandLineOption remoteToken{
        "remote-token",
        "Every remote-control client must first send \"auth TOKEN\" with this token.",
        "token"};
    QCommandLineOption remoteIdle{
        "remote-idle",
        "Close a remote-control client that has sent nothing for this many minutes "
        "(0: never; needs --remote). Default: 10.",
        "minutes"};
    QCommandLineOption noSettings{
        "no-settings",
        "Start with the default settings and remember nothing of this run (port, speed, "
        "link mode, Fast Link, remote control, window places, recent files)."};
    QCommandLineOption headless{
        "headless",
        "Run the station without a window or a display, worked over the remote control "
        "(needs --remote); every message is a line on standard error."};

    Options()
    {
        parser.setApplicationDescription(
            "Sets up and adjusts up to eight studio colour cameras over one serial line.\n"
            "The camera types are the *.fcl files of the working folder, then of the\n"
            "installed types folder and of the user's types folder, or of the folder\n"
            "given with --types.");
        for (const QCommandLineOption *o : {&version, &port, &types, &fastLink, &fastLinkGap,
                                            &remote, &remoteBind, &remoteToken, &remoteIdle,
                                            &noSettings, &headless})
            parser.addOption(*o);
        parser.addPositionalArgument("setup", "Setup data file (*.csd) to open at start.",
                                     "[setup]");
    }
};

} // namespace

void printHelpAll()
{
    // Only the parser's own --help-all knows the toolkit's options: it prints
    // them and ends the program.
    Options o;
    o.parser.process(QStringList{QCoreApplication::arguments().value(0), "--help-all"});
    std::exit(0);
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    Options o;
    QCommandLineParser &parser = o.parser;
    CommandLine out;
    auto fault = [&out](const QString &text) {
        out.action = CommandLine::Action::UsageError;
        out.text = text;
        return out;
    };
    if (!parser.parse(arguments))
        return fault(parser.errorText());
    if (parser.isSet("help-all")) {
        out.action = CommandLine::Action::HelpAll;
        return out;
    }
    if (parser.isSet(o.help)) {
        out.action = CommandLine::Action::Help;
        out.text = parser.helpText();
        return out;
    }
    if (parser.isSet(o.version)) {
        out.action = CommandLine::Action::Version;
        out.text = QString("%1 %2\n").arg(kProgramName, kVersion);
        return out;
    }

    // An empty token would silently mean none, and an idle time without a
    // server would be forgotten: both are mistakes the operator should hear of.
    if (parser.isSet(o.remoteToken) && parser.value(o.remoteToken).isEmpty())
        return fault("--remote-token needs a token; leave the option out for none");
    if (parser.isSet(o.remoteIdle) && !parser.isSet(o.remote))
        return fault("--remote-idle needs --remote PORT");
    QString remoteError;
    if (!parseRemoteOptions(parser.value(o.remote), parser.value(o.remoteBind),
                            parser.value(o.remoteToken), out.remote, remoteError) ||
        !parseRemoteIdle(parser.value(o.remoteIdle), out.remote, remoteError))
        return fault(remoteError);
    out.port = parser.value(o.port).toStdString();
    out.fastLink = parser.isSet(o.fastLink);
    if (parser.isSet(o.fastLinkGap)) {
        bool ok = false;
        const int gap = parser.value(o.fastLinkGap).toInt(&ok);
        if (!ok || gap < 0 || gap > 1000)
            return fault("--fast-link-gap takes milliseconds, 0 to 1000");
        out.fastLinkGap = gap;
    }
    if (parser.isSet(o.types)) {
        // The folder as the operator wrote it, made absolute: every later reload reads there.
        const QString types = parser.value(o.types);
        if (!QFileInfo(types).isDir())
            return fault("--types " + types + ": no such folder");
        out.typesFolder = QDir(types).absolutePath().toStdString();
    }
    out.noSettings = parser.isSet(o.noSettings);
    out.headless = parser.isSet(o.headless);
    if (out.headless && !out.remote.enabled)
        return fault("--headless needs --remote: without a window the station is worked over the remote control");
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
