// The command line: read into what the program is to do, and the programs run
// without any display, as from a terminal on a machine without a desktop.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QDir>
#include <QProcess>

#include "app/commandline.h"

using namespace scc;

namespace {

CommandLine parse(const QStringList &args)
{
    scc::test::ensureApplication();
    return parseCommandLine(QStringList{"studiocam"} + args);
}

TEST(CommandLine, WhatTheOptionsAsk)
{
    const CommandLine none = parse({});
    EXPECT_EQ(none.action, CommandLine::Action::Run);
    EXPECT_TRUE(none.port.empty());
    EXPECT_TRUE(none.typesFolder.empty()) << "the default folders";
    EXPECT_FALSE(none.remote.enabled);
    EXPECT_FALSE(none.noSettings);
    EXPECT_TRUE(none.setupFile.empty());

    const CommandLine all =
        parse({"--port", "demo", "--types", SCC_SOURCE_DIR "/data/types/../types", "--remote",
               "9001", "--no-settings", "--fast-link", "--fast-link-gap", "5", "studio.csd"});
    EXPECT_EQ(all.action, CommandLine::Action::Run);
    EXPECT_EQ(all.port, "demo");
    EXPECT_EQ(all.typesFolder, QDir(SCC_SOURCE_DIR "/data/types").absolutePath().toStdString());
    EXPECT_TRUE(all.remote.enabled);
    EXPECT_EQ(all.remote.port, 9001);
    EXPECT_TRUE(all.noSettings);
    EXPECT_TRUE(all.fastLink);
    EXPECT_EQ(all.fastLinkGap, 5);
    EXPECT_EQ(all.setupFile, "studio.csd");
    EXPECT_FALSE(all.headless);
    EXPECT_TRUE(parse({"--headless", "--remote", "9001"}).headless);
    EXPECT_EQ(none.ack, -1);
    EXPECT_EQ(none.cameraId, -1);
    EXPECT_FALSE(none.noFastLink);

    // What is remembered can be overruled either way.
    const CommandLine off = parse({"--no-fast-link", "--ack", "off", "--camera-id", "on"});
    EXPECT_TRUE(off.noFastLink);
    EXPECT_EQ(off.ack, 1) << "Ack Off";
    EXPECT_EQ(off.cameraId, 1);
    const CommandLine on = parse({"--ack", "on", "--camera-id", "off"});
    EXPECT_EQ(on.ack, 0) << "Ack On";
    EXPECT_EQ(on.cameraId, 0);

    // The toolkit's own options are the toolkit's, with one dash or two.
    const CommandLine qt = parse({"-platform", "offscreen", "-style=fusion", "-reverse",
                                  "--display", ":1", "-geometry", "800x600", "--port", "demo"});
    EXPECT_EQ(qt.action, CommandLine::Action::Run) << qPrintable(qt.text);
    EXPECT_EQ(qt.port, "demo");
    EXPECT_TRUE(qt.setupFile.empty()) << "no value taken for a file";

    EXPECT_EQ(parse({"--version"}).action, CommandLine::Action::Version);
    EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::Help);
    EXPECT_TRUE(parse({"--help"}).text.contains("--no-settings"));
}

TEST(CommandLine, UsageErrors)
{
    struct Case {
        QStringList args;
        QString fault;
    } cases[] = {
        {{"--frob"}, "Unknown option 'frob'."},
        {{"--port"}, "Missing value after '--port'."},
        {{"a.csd", "b.csd"}, "one setup file at a time, not 2: a.csd, b.csd"},
        {{"--remote", "0"}, "--remote takes a port number 1..65535, not \"0\""},
        {{"--remote-token", "t"}, "--remote-bind and --remote-token need --remote PORT"},
        {{"--types", "/scc-no-such-folder"}, "--types /scc-no-such-folder: no such folder"},
        {{"--fast-link-gap", "-1"}, "--fast-link-gap takes milliseconds, 0 to 1000"},
        {{"--remote", "9000", "--remote-idle", "x"},
         "--remote-idle takes minutes 0..1440, not \"x\""},
        {{"--headless"},
         "--headless needs --remote: without a window the station is worked over the remote "
         "control"},
        {{"--remote-idle", "5"}, "--remote-idle needs --remote PORT"},
        {{"--remote", "9000", "--remote-token="},
         "--remote-token needs a token; leave the option out for none"},
        {{"--remote", "9000", "--remote-token", ""},
         "--remote-token needs a token; leave the option out for none"},
        {{"--ack", "maybe"}, "--ack takes on or off, not \"maybe\""},
        {{"--camera-id", "1"}, "--camera-id takes on or off, not \"1\""},
        {{"--fast-link", "--no-fast-link"},
         "--fast-link and --no-fast-link ask for opposite things"},
        {{"-platform", "offscreen", "--frob"}, "Unknown option 'frob'."},
    };
    for (const Case &c : cases) {
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, CommandLine::Action::UsageError) << qPrintable(c.args.join(' '));
        EXPECT_EQ(line.text, c.fault);
    }
    EXPECT_EQ(usageErrorText("Unknown option 'frob'."),
              "studiocam: Unknown option 'frob'.\nTry 'studiocam --help'.\n");
}

// No display, no platform named: what the terminal gets and the exit code.
TEST(CommandLine, WithoutADisplay)
{
    scc::test::ensureApplication();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    struct Case {
        const char *program;
        QStringList args;
        int code;
        QString out, err;  // the start of standard output; all of standard error
    } cases[] = {
        {STUDIOCAM_PATH, {"--version"}, 0, "Studio Camera Control 0.13\n", ""},
        {STUDIOCAM_PATH,
         {"-platform", "offscreen", "--version"},
         0,
         "Studio Camera Control 0.13\n",
         ""},
        {STUDIOCAM_PATH,
         {"-platform", "offscreen", "--frob"},
         2,
         "",
         "studiocam: Unknown option 'frob'.\nTry 'studiocam --help'.\n"},
        {STUDIOCAM_PATH, {"--help"}, 0, "Usage: ", ""},
        {STUDIOCAM_PATH,
         {"--frob"},
         2,
         "",
         "studiocam: Unknown option 'frob'.\nTry 'studiocam --help'.\n"},
        {STUDIOCAM_PATH,
         {"--remote", "x"},
         2,
         "",
         "studiocam: --remote takes a port number 1..65535, not \"x\"\nTry 'studiocam --help'.\n"},
        {STUDIOCAM_PATH,
         {"a.csd", "b.csd"},
         2,
         "",
         "studiocam: one setup file at a time, not 2: a.csd, b.csd\nTry 'studiocam --help'.\n"},
        {CAMSIM_PATH, {"--version"}, 0, "camsim 0.13\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(c.program, c.args);
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.code);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << qPrintable(out);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()), c.err);
    }
}

}  // namespace
