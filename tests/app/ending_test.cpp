// The real program, ended as a session ends it: SIGTERM with a changed setup,
// then the next start; and a run with --no-settings, which leaves the user's
// folders as they were. Each run has a home and state and settings folders of
// its own, and the toolkit's own -platform option instead of a display.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <string>

#include "files/csdfile.h"
#include "testfiles.h"

namespace fs = std::filesystem;

namespace {

struct Home {
    explicit Home(const std::string &name) : root(fs::path(::testing::TempDir()) / name)
    {
        fs::remove_all(root);
        fs::create_directories(root / "home");
    }
    ~Home() { fs::remove_all(root); }
    QProcessEnvironment environment(bool settings) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "STUDIOCAM_NO_SETTINGS",
              "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.remove(name);
        env.insert("HOME", QString::fromStdString((root / "home").string()));
        if (settings) {
            env.insert("XDG_STATE_HOME", QString::fromStdString((root / "state").string()));
            env.insert("XDG_CONFIG_HOME", QString::fromStdString((root / "config").string()));
        }
        return env;
    }
    fs::path root;
};

bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// SIGTERM; true when the program ended by itself with exit status 0.
bool terminatedCleanly(QProcess &process)
{
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A changed setup (a file read only in part) ended by SIGTERM: exit 0, the
// settings with the window's place written, the recovery copy kept; the next
// start offers it, and without a window takes Recover.
TEST(Ending, SigtermKeepsAChangedSetupForTheNextStart)
{
    scc::test::ensureApplication();
    Home home("scc_ending_sigterm");
    const fs::path partial = home.root / "partial.csd";
    {
        auto st = scc::makeStore();
        st->CamInfo[2][1] = "TWO";
        std::string text = scc::csdText(*st);
        text.replace(text.find("Scene="), 7, "Scene=x");  // reading stops at line 14
        scc::test::writeBytes(partial, text);
    }
    const fs::path copy = home.root / "state" / "studiocam" / "recovery.csd";

    QProcess first;
    first.setProcessEnvironment(home.environment(true));
    first.start(STUDIOCAM_PATH, {"-platform", "offscreen", "--port", "demo",
                                 QString::fromStdString(partial.string())});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return fs::exists(copy); })) << "the copy of the changed setup";
    EXPECT_TRUE(terminatedCleanly(first)) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(copy)) << "kept: the setup was not saved";
    const std::string kept = scc::test::readBytes(copy);
    EXPECT_NE(kept.find("Camera 2=|TWO"), std::string::npos);
    EXPECT_NE(kept.find("File=" + partial.string()), std::string::npos);
    EXPECT_NE(
        scc::test::readBytes(home.root / "config" / "studiocam" / "studiocam.conf").find("Form1"),
        std::string::npos)
        << "the window's place written at the signal";

    QProcess next;
    next.setProcessEnvironment(home.environment(true));
    QByteArray err;
    // A port found free may be taken by another test before the program
    // listens on it; the program then ends at once, and another is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        err.clear();
        next.start(STUDIOCAM_PATH,
                   {"--headless", "--remote", QString::number(freePort()), "--port", "demo"});
        ASSERT_TRUE(next.waitForStarted());
        const bool offered = waitFor([&] {
            next.waitForReadyRead(50);
            err += next.readAllStandardError();
            return err.contains("studiocam: A setup with unsaved changes was kept when the program "
                                "last ended.") ||
                   next.state() == QProcess::NotRunning;
        });
        if (offered && next.state() != QProcess::NotRunning)
            break;
        next.waitForFinished(30000);
    }
    EXPECT_TRUE(err.contains(
        "studiocam: A setup with unsaved changes was kept when the program last ended."))
        << err.toStdString();
    EXPECT_TRUE(terminatedCleanly(next));
    EXPECT_EQ(scc::test::readBytes(copy), kept) << "recovered, and still unsaved";
}

// --no-settings writes nothing in the user's folders: no settings, no types
// folder, no recovery copy.
TEST(Ending, NoSettingsLeavesTheUsersFoldersAlone)
{
    scc::test::ensureApplication();
    Home home("scc_ending_nosettings");
    // Up once its remote control answers. A port found free may be taken by
    // another test's server meanwhile, which would answer instead: the run is
    // then ended too early, and tried again on another port.
    bool clean = false;
    for (int attempt = 0; attempt < 3 && !clean; ++attempt) {
        const quint16 port = freePort();
        QProcess run;
        run.setProcessEnvironment(home.environment(false));
        run.start(STUDIOCAM_PATH, {"-platform", "offscreen", "--no-settings", "--port", "demo",
                                   "--remote", QString::number(port)});
        ASSERT_TRUE(run.waitForStarted());
        ASSERT_TRUE(waitFor([&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (!probe.waitForConnected(200))
                return false;
            probe.write("hello\n");
            return probe.waitForReadyRead(1000) && probe.readAll().size() > 0;
        })) << "the program came up";
        clean = terminatedCleanly(run);
    }
    EXPECT_TRUE(clean);
    for (const auto &entry : fs::recursive_directory_iterator(home.root / "home"))
        EXPECT_EQ(entry.path().string().find("studiocam"), std::string::npos) << entry.path();
}

}  // namespace
