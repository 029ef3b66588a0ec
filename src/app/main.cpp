// Studio Camera Control: sets up and adjusts up to eight studio colour cameras
// over one serial line.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/messagerouter.h"
#include "app/remotecontrol.h"
#include "app/setupdocument.h"
#include "app/signalwatcher.h"
#include "app/station.h"
#include "core/startup.h"
#include "files/fclfiles.h"
#include "program/program.h"
#include "remote/remoteservice.h"

namespace {

// Runs `then` once `window` has painted its first frame (queued after the
// event that painted it): for what that frame does not show.
class AfterFirstFrame final : public QObject {
public:
    AfterFirstFrame(QWidget &window, std::function<void()> then) : then_(std::move(then))
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(then_, {}));
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// This run is to start with the defaults and write nothing in the user's folders.
bool noSettings(const scc::CommandLine &line)
{
    return line.noSettings || !qEnvironmentVariableIsEmpty(scc::kNoSettingsVariable);
}

// What the command line asks of the station: the port, the remote control,
// Fast Link, the camera types (the working folder, then the installed samples
// and the user's own types folder, made the first time it is looked for,
// unless --types names one) and the settings in the platform's usual place,
// unless this run is to start with the defaults and leave them alone.
scc::StationOptions stationOptions(const scc::CommandLine &line,
                                   std::unique_ptr<QSettings> &settings)
{
    scc::StationOptions options;
    options.port = line.port;
    options.remote = line.remote;
    options.fastLink = line.fastLink;
    options.fastLinkGap = line.fastLinkGap;
    options.noFastLink = line.noFastLink;
    options.ackCheck = line.ack;
    options.idCont = line.cameraId;
    if (!line.typesFolder.empty()) {
        options.typesFolder = line.typesFolder;
    } else {
        // The user's folder is made only where this run may write (not with
        // --no-settings).
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/studiocam/types";
        if (!noSettings(line))
            QDir().mkpath(user);
        options.typesFolders = scc::defaultTypesFolders(
            QDir::currentPath().toStdString(), QCoreApplication::applicationDirPath().toStdString(),
            user.toStdString());
    }
    if (!noSettings(line)) {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               "studiocam", "studiocam");
        options.settings = settings.get();
        // A changed setup is kept in the user's state folder until it is
        // saved or discarded, so that a run ended any way loses none of it.
        options.recoveryPath = scc::SetupDocument::defaultRecoveryPath();
    }
    return options;
}

// --headless: the station without a window, a display or the widgets. Every
// message is a line on standard error and an event to the remote clients; a
// question takes the answer OK gives, so nothing waits for a person.
int runHeadless(int argc, char *argv[], const scc::CommandLine &line)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<QSettings> settings;
    scc::StationOptions options = stationOptions(line, settings);
    options.window = false;
    scc::MessageRouter router(false);
    scc::Station station(options, router);
    station.start();
    // Without its remote control nobody can work the station (told above).
    if (!station.remote().server().isListening())
        return 1;
    if (!station.settingsProblem().empty())
        router.notice(scc::Icon::Exclamation, scc::kSettingsUnwritableText,
                      station.settingsProblem());
    scc::SetupDocument &document = station.document();
    // SIGTERM, SIGINT and SIGHUP end it cleanly; a changed setup leaves its
    // recovery copy.
    const scc::SignalWatcher watcher([&document](int) {
        document.keepRecovery();
        QCoreApplication::quit();
    });
    // A setup an earlier run left unsaved is recovered (no one is asked); it
    // is not given up for a file named on the command line.
    if (document.offerRecovery()) {
        if (!line.setupFile.empty())
            router.message(scc::Icon::Exclamation,
                           "The setup file " + line.setupFile + " was not opened.",
                           "A setup with unsaved changes was recovered instead; save it first.");
    } else if (!line.setupFile.empty()) {
        document.openFile(line.setupFile);
    }
    const int code = app.exec();
    // Ended by a signal: a changed setup leaves its recovery copy.
    document.keepRecovery();
    station.remember();
    station.stop();
    return code;
}

}  // namespace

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
    case scc::CommandLine::Action::Version: std::fputs(qPrintable(line.text), stdout); return 0;
    case scc::CommandLine::Action::UsageError:
        std::fputs(qPrintable(scc::usageErrorText(line.text)), stderr);
        return scc::kUsageExit;
    case scc::CommandLine::Action::Run: break;
    }

    if (line.headless)
        return runHeadless(argc, argv, line);

    QApplication app(argc, argv);
    std::unique_ptr<QSettings> settings;
    const scc::StationOptions options = stationOptions(line, settings);

    // The station first, started; then the window over it.
    scc::MessageRouter router(true);
    scc::Station station(options, router);
    station.start();
    scc::MainWindow window(station);
    // The window icon once the first frame is up: reading the picture (the
    // image readers looked up, the PNG decoded) and handing it to the window
    // system cost more than a twentieth of the start-up, and the window's
    // frame does not show it. Every window has it from then on.
    const AfterFirstFrame icon(window,
                               [] { QApplication::setWindowIcon(QIcon(":/studiocam.png")); });
    window.show();
    // SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill) end the program
    // at once and cleanly, without the question: the settings and window
    // places are written, and a changed setup leaves its recovery copy.
    bool ended = false;  // by a signal, while a box of the start waited
    const scc::SignalWatcher watcher([&window, &ended](int) {
        ended = true;
        window.quitWithoutAsking();
    });
    // A setup an earlier run left unsaved is offered first; a file named on
    // the command line then asks before it takes the recovered setup's place.
    scc::SetupDocument &document = station.document();
    const bool recovered = document.offerRecovery();
    if (!ended && !line.setupFile.empty() &&
        (!recovered || document.settle("opening another setup file")))
        document.openFile(line.setupFile);
    return ended ? 0 : app.exec();
}
