// Studio Camera Control: sets up and adjusts up to eight studio colour cameras
// over one serial line.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/mainwindow.h"
#include "core/startup.h"
#include "remote/options.h"

int main(int argc, char *argv[])
{
    // --help and --version answer on the terminal and need no display.
    bool infoOnly = false;
    for (int i = 1; i < argc; ++i)
        for (const char *flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], flag) == 0)
                infoOnly = true;
    std::unique_ptr<QCoreApplication> app;
    if (infoOnly)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    if (!infoOnly)
        QApplication::setWindowIcon(QIcon(":/studiocam.png"));
    QCoreApplication::setApplicationName(scc::kProgramName);
    QCoreApplication::setApplicationVersion(scc::kVersion);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Sets up and adjusts up to eight studio colour cameras over one serial line.\n"
        "The camera types are the *.fcl files of the working folder, or of the folder\n"
        "given with --types.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption portOption(
        "port",
        "Serial port to open (for example /dev/ttyUSB0 or COM3), or \"demo\" for the "
        "built-in simulated cameras. Default: the first serial port.",
        "device");
    parser.addOption(portOption);
    QCommandLineOption typesOption(
        "types",
        "Folder whose *.fcl function list files are the camera types. Default: the "
        "working folder.",
        "folder");
    parser.addOption(typesOption);
    QCommandLineOption remoteOption(
        "remote",
        "Listen for remote-control commands on this TCP port (loopback only, unless "
        "--remote-bind is given).",
        "port");
    QCommandLineOption remoteBindOption(
        "remote-bind",
        "Listen for remote-control commands on this address instead (0.0.0.0 for every "
        "network); needs --remote-token.",
        "address");
    QCommandLineOption remoteTokenOption(
        "remote-token",
        "Every remote-control client must first send \"auth TOKEN\" with this token.",
        "token");
    QCommandLineOption fastLinkOption(
        "fast-link",
        "Start with Setup > Fast Link on: in handshake mode each command leaves as soon "
        "as the one before it is acknowledged (and answered), not on the next 40 ms tick.");
    QCommandLineOption fastLinkGapOption(
        "fast-link-gap",
        "With Fast Link, wait this long after the last byte received before the next "
        "command (for cameras that need a pause). Default: 1.",
        "ms");
    parser.addOption(fastLinkOption);
    parser.addOption(fastLinkGapOption);
    QCommandLineOption remoteIdleOption(
        "remote-idle",
        "Close a remote-control client that has sent nothing for this many minutes "
        "(0: never). Default: 10.",
        "minutes");
    parser.addOption(remoteOption);
    parser.addOption(remoteBindOption);
    parser.addOption(remoteTokenOption);
    parser.addOption(remoteIdleOption);
    parser.addPositionalArgument("setup", "Setup data file (*.csd) to open at start.", "[setup]");
    parser.process(*app);

    scc::MainWindow::Options options;
    QString remoteError;
    if (!scc::parseRemoteOptions(parser.value(remoteOption), parser.value(remoteBindOption),
                                 parser.value(remoteTokenOption), options.remote, remoteError) ||
        !scc::parseRemoteIdle(parser.value(remoteIdleOption), options.remote, remoteError)) {
        std::fprintf(stderr, "studiocam: %s\n", qPrintable(remoteError));
        return 2;
    }
    options.port = parser.value(portOption).toStdString();
    options.fastLink = parser.isSet(fastLinkOption);
    if (parser.isSet(fastLinkGapOption)) {
        bool ok = false;
        const int gap = parser.value(fastLinkGapOption).toInt(&ok);
        if (!ok || gap < 0 || gap > 1000) {
            std::fprintf(stderr, "studiocam: --fast-link-gap takes milliseconds, 0 to 1000\n");
            return 2;
        }
        options.fastLinkGap = gap;
    }
    // The folder as the operator wrote it, made absolute: every later reload reads there.
    const QString types = parser.isSet(typesOption) ? parser.value(typesOption) : QDir::currentPath();
    if (!QFileInfo(types).isDir()) {
        std::fprintf(stderr, "studiocam: --types %s: no such folder\n", qPrintable(types));
        return 2;
    }
    options.typesFolder = QDir(types).absolutePath().toStdString();
    scc::MainWindow window(options);
    window.show();
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty())
        window.openSetupFile(files.first().toStdString());
    return app->exec();
}
