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
    QCommandLineOption noFastLink{"no-fast-link",
                                  "Start with Setup > Fast Link off, whatever was remembered."};
    QCommandLineOption ack{
        "ack",
        "Start with Setup > Ack On (on: acknowledge checking) or Ack Off (off). Default: "
        "as remembered, else on.",
        "on|off"};
    QCommandLineOption cameraId{
        "camera-id",
        "Start with Setup > Camera ID on ticked (on: camera-ID addressing) or not (off). "
        "Default: as remembered, else off.",
        "on|off"};
    QCommandLineOption fastLinkGap{"fast-link-gap",
                                   "With Fast Link, wait this long after the last byte on the "
                                   "line, either way, before the next "
                                   "command (for cameras that need a pause). Default: 0.",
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
        "Every remote-control client must first send \"auth TOKEN\" with this token.", "token"};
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
        "headless", "Run the station without a window or a display, worked over the remote control "
                    "(needs --remote); every message is a line on standard error."};

    Options()
    {
        parser.setApplicationDescription(
            "Sets up and adjusts up to eight studio colour cameras over one serial line.\n"
            "The camera types are the *.fcl files of the working folder, then of the\n"
            "installed types folder and of the user's types folder, or of the folder\n"
            "given with --types.");
        for (const QCommandLineOption *o :
             {&version, &port, &types, &fastLink, &noFastLink, &fastLinkGap, &ack, &cameraId,
              &remote, &remoteBind, &remoteToken, &remoteIdle, &noSettings, &headless})
            parser.addOption(*o);
        parser.addPositionalArgument("setup", "Setup data file (*.csd) to open at start.",
                                     "[setup]");
    }
};

}  // namespace

void printHelpAll()
{
    // Only the parser's own --help-all knows the toolkit's options: it prints
    // them and ends the program.
    Options o;
    o.parser.process(QStringList{QCoreApplication::arguments().value(0), "--help-all"});
    std::exit(0);
}

QStringList withoutToolkitOptions(const QStringList &arguments)
{
    // QGuiApplication's and QApplication's options, the X11 ones among them:
    // with a value ("-style fusion", "-style=fusion") or alone; one dash or two.
    static const QStringList valued = {
        "platform",     "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
        "qwindowicon",  "qwindowtitle",       "session",       "display", "geometry",
        "style",        "stylesheet",         "name",          "title",   "visual",
        "qmljsdebugger"};
    static const QStringList alone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QStringList out;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (i == 0 || arg == "--") {
            if (arg == "--")
                return out + arguments.mid(i);
            out << arg;
            continue;
        }
        if (arg.size() > 1 && arg.startsWith('-')) {
            const QString name = arg.mid(arg.startsWith("--") ? 2 : 1);
            const int eq = name.indexOf('=');
            const QString key = eq < 0 ? name : name.left(eq);
            if (valued.contains(key)) {
                if (eq < 0)
                    ++i;  // and its value
                continue;
            }
            if (eq < 0 && alone.contains(key))
                continue;
        }
        out << arg;
    }
    return out;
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
    if (!parser.parse(withoutToolkitOptions(arguments)))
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
    out.noFastLink = parser.isSet(o.noFastLink);
    if (out.fastLink && out.noFastLink)
        return fault("--fast-link and --no-fast-link ask for opposite things");
    // "on" or "off": the value of the Setup menu's entry it stands for.
    const auto onOff = [&parser](const QCommandLineOption &option, int on, int off, int &to) {
        if (!parser.isSet(option))
            return true;
        const QString value = parser.value(option);
        if (value == "on")
            to = on;
        else if (value == "off")
            to = off;
        else
            return false;
        return true;
    };
    if (!onOff(o.ack, 0, 1, out.ack))
        return fault("--ack takes on or off, not \"" + parser.value(o.ack) + "\"");
    if (!onOff(o.cameraId, 1, 0, out.cameraId))
        return fault("--camera-id takes on or off, not \"" + parser.value(o.cameraId) + "\"");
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
        return fault("--headless needs --remote: without a window the station is worked over the "
                     "remote control");
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return fault(QString("one setup file at a time, not %1: %2")
                         .arg(files.size())
                         .arg(files.join(", ")));
    if (!files.isEmpty())
        out.setupFile = files.first().toStdString();
    return out;
}

}  // namespace scc
