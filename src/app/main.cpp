// Studio Camera Control: sets up and adjusts up to eight studio colour cameras
// over one serial line.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/messagerouter.h"
#include "app/station.h"
#include "core/startup.h"
#include "files/fclfiles.h"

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

    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(":/studiocam.png"));

    scc::StationOptions options;
    options.port = line.port;
    options.remote = line.remote;
    options.fastLink = line.fastLink;
    options.fastLinkGap = line.fastLinkGap;
    if (!line.typesFolder.empty()) {
        options.typesFolder = line.typesFolder;
    } else {
        // The working folder, then the installed samples and the user's own
        // types folder (made the first time it is looked for).
        const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             "/studiocam/types";
        QDir().mkpath(user);
        options.typesFolders = scc::defaultTypesFolders(QDir::currentPath().toStdString(),
                                                        QCoreApplication::applicationDirPath().toStdString(),
                                                        user.toStdString());
    }
    // The station's settings, in the platform's usual place, unless this run
    // is to start with the defaults and leave them alone.
    std::unique_ptr<QSettings> settings;
    if (!line.noSettings && qEnvironmentVariableIsEmpty(scc::kNoSettingsVariable)) {
        settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               "studiocam", "studiocam");
        options.settings = settings.get();
    }

    // The station first, started; then the window over it.
    scc::MessageRouter router(true);
    scc::Station station(options, router);
    station.start();
    scc::MainWindow window(station);
    window.show();
    if (!line.setupFile.empty())
        window.openSetupFile(line.setupFile);
    return app.exec();
}
