// Studio Camera Control: sets up and adjusts up to eight studio colour cameras
// over one serial line.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/messagerouter.h"
#include "app/remotecontrol.h"
#include "app/setupdocument.h"
#include "app/station.h"
#include "core/startup.h"
#include "files/fclfiles.h"
#include "program/program.h"
#include "remote/remoteserver.h"

namespace {

// What the command line asks of the station: the port, the remote control,
// Fast Link, the camera types (the working folder, then the installed samples
// and the user's own types folder, made the first time it is looked for,
// unless --types names one) and the settings in the platform's usual place,
// unless this run is to start with the defaults and leave them alone.
scc::StationOptions stationOptions(const scc::CommandLine &line, std::unique_ptr<QSettings> &settings)
{
    scc::StationOptions options;
    options.port = line.port;
    options.remote = line.remote;
    options.fastLink = line.fastLink;
    options.fastLinkGap = line.fastLinkGap;
    if (!line.typesFolder.empty()) {
        options.typesFolder = line.typesFolder;
    } else {
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/studiocam/types";
        QDir().mkpath(user);
        options.typesFolders = scc::defaultTypesFolders(QDir::currentPath().toStdString(),
                                                        QCoreApplication::applicationDirPath().toStdString(),
                                                        user.toStdString());
    }
    if (!line.noSettings && qEnvironmentVariableIsEmpty(scc::kNoSettingsVariable)) {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               "studiocam", "studiocam");
        options.settings = settings.get();
        // A changed setup is kept in the user's state folder until it is
        // saved or discarded, so that a run ended any way loses none of it.
        options.recoveryPath = scc::SetupDocument::defaultRecoveryPath();
    }
    return options;
}

#ifdef Q_OS_UNIX
// SIGTERM, SIGINT and SIGHUP end the event loop, so the station ends as it
// does on Quit: the handler only writes a byte that the loop reads.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void quitOnSignals(QCoreApplication &app)
{
    if (::pipe(signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}
#else
void quitOnSignals(QCoreApplication &) {}
#endif

// --headless: the station without a window, a display or the widgets. Every
// message is a line on standard error and an event to the remote clients; a
// question takes the answer OK gives, so nothing waits for a person.
int runHeadless(int argc, char *argv[], const scc::CommandLine &line)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<QSettings> settings;
    const scc::StationOptions options = stationOptions(line, settings);
    scc::MessageRouter router(false);
    scc::Station station(options, router);
    station.start();
    // Without its remote control nobody can work the station (told above).
    if (!station.remote().server().isListening())
        return 1;
    // A setup an earlier run left unsaved is recovered (no one is asked); it
    // is not given up for a file named on the command line.
    scc::SetupDocument &document = station.document();
    if (document.offerRecovery()) {
        if (!line.setupFile.empty())
            router.message(scc::Icon::Exclamation, "The setup file " + line.setupFile + " was not opened.",
                           "A setup with unsaved changes was recovered instead; save it first.");
    } else if (!line.setupFile.empty()) {
        document.openFile(line.setupFile);
    }
    quitOnSignals(app);
    const int code = app.exec();
    // Ended by a signal: a changed setup leaves its recovery copy.
    document.keepRecovery();
    station.remember();
    station.stop();
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(scc::kProgramName);
    QCoreApplication::setApplicationVersion(scc::kVersion);
    // The command line is read before the window system is touched, so that
    // --help, --version and a usage error need no display.
    scc::CommandLine line;
    {
        const QCoreApplication reader(argc, argv);
        line = scc::parseCommandLine(QCoreApplication::arguments());
        if (line.action == scc::CommandLine::Action::HelpAll)
            scc::printHelpAll();
    }
    switch (line.action) {
    case scc::CommandLine::Action::HelpAll:
    case scc::CommandLine::Action::Help:
    case scc::CommandLine::Action::Version:
        std::fputs(qPrintable(line.text), stdout);
        return 0;
    case scc::CommandLine::Action::UsageError:
        std::fputs(qPrintable(scc::usageErrorText(line.text)), stderr);
        return scc::kUsageExit;
    case scc::CommandLine::Action::Run:
        break;
    }

    if (line.headless)
        return runHeadless(argc, argv, line);

    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(":/studiocam.png"));
    std::unique_ptr<QSettings> settings;
    const scc::StationOptions options = stationOptions(line, settings);

    // The station first, started; then the window over it.
    scc::MessageRouter router(true);
    scc::Station station(options, router);
    station.start();
    scc::MainWindow window(station);
    window.show();
    // A setup an earlier run left unsaved is offered first; a file named on
    // the command line then asks before it takes the recovered setup's place.
    scc::SetupDocument &document = station.document();
    const bool recovered = document.offerRecovery();
    if (!line.setupFile.empty() && (!recovered || document.settle("opening another setup file")))
        document.openFile(line.setupFile);
    return app.exec();
}
