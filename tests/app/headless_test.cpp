// studiocam --headless as a real process: no display, no window system, a line
// of simulated cameras on a pseudo-terminal, worked over the remote control.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using scc::test::runUntil;

// A TCP port on the loopback address that nobody listens on just now.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// The station without a window: the camera's frames reach the line, a
// camera that does not acknowledge is told on standard error and to the
// clients while the queue goes on, and SIGTERM ends it cleanly.
TEST(Headless, AStationWithoutADisplayWorkedOverTheRemoteControl)
{
    scc::test::ensureApplication();
    QProcess cameras;
    // Every second packet is taken but not acknowledged.
    cameras.start(CAMSIM_PATH, {"--pty", "--trace", "--withhold-ack-every", "2"});
    ASSERT_TRUE(cameras.waitForStarted(5000));
    ASSERT_TRUE(runUntil([&] { return cameras.canReadLine(); }, 5000));
    const QString device = QString::fromLocal8Bit(cameras.readLine()).trimmed();
    QString trace;
    QObject::connect(&cameras, &QProcess::readyReadStandardOutput,
                     [&] { trace += QString::fromLocal8Bit(cameras.readAllStandardOutput()); });

    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("STUDIOCAM_NO_SETTINGS", "1");
    QProcess station;
    station.setProcessEnvironment(env);
    station.start(STUDIOCAM_PATH, {"--headless", "--remote", QString::number(port), "--port",
                                   device, "--types", SCC_SOURCE_DIR "/data/types"});
    ASSERT_TRUE(station.waitForStarted(5000));
    QString err;
    QObject::connect(&station, &QProcess::readyReadStandardError,
                     [&] { err += QString::fromLocal8Bit(station.readAllStandardError()); });

    QTcpSocket client;
    ASSERT_TRUE(runUntil(
        [&] {
            if (client.state() == QAbstractSocket::UnconnectedState)
                client.connectToHost(QHostAddress::LocalHost, port);
            return client.state() == QAbstractSocket::ConnectedState;
        },
        10000))
        << qPrintable(err);
    QStringList lines;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        while (client.canReadLine())
            lines << QString::fromLatin1(client.readLine()).trimmed();
    });
    auto answered = [&](int n) {
        return runUntil([&] { return lines.count(QStringLiteral("OK")) >= n; }, 5000);
    };

    client.write("camera 1\noption BARS ON\noption BARS OFF\n");
    ASSERT_TRUE(answered(3)) << qPrintable(lines.join('\n'));
    // The second packet's acknowledge never comes: told about a second later,
    // once, without a box, and the packet is dropped.
    ASSERT_TRUE(runUntil([&] { return lines.contains("* message No Acknowledge"); }, 5000))
        << qPrintable(lines.join('\n'));
    EXPECT_TRUE(err.contains("studiocam: ") && err.contains("No Acknowledge")) << qPrintable(err);
    // The queue goes on: the next command reaches the camera and is taken.
    client.write("option DTL ON\n");
    ASSERT_TRUE(answered(4));
    ASSERT_TRUE(runUntil([&] { return trace.count("CAM <  06") >= 2; }, 5000)) << qPrintable(trace);
    EXPECT_TRUE(trace.contains("02 04 20 08 01 FE D4 FE")) << "BARS ON on the line";
    EXPECT_TRUE(trace.contains("02 04 20 08 00 FE D5 FE")) << "BARS OFF on the line";
    EXPECT_TRUE(trace.contains("ACK withheld"));
    EXPECT_EQ(err.count("No Acknowledge"), 1) << qPrintable(err);

    station.terminate();  // SIGTERM
    ASSERT_TRUE(station.waitForFinished(10000));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0) << qPrintable(err);
    cameras.write("quit\n");
    if (!cameras.waitForFinished(3000))
        cameras.kill();
}

}  // namespace
