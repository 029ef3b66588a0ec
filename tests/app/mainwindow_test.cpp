// The main window on Qt's offscreen platform: menus, link settings, about box,
// the port message and shut-down.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QButtonGroup>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <cstdio>

#include "testwindow.h"
#include "files/camerasetdialog.h"
#include "funcmenu/functionwindow.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "portmenu.h"
#include "protocol/form6window.h"
#include "sim/simport.h"
#include "support/linetimers.h"

using namespace scc;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    static TestWindow::Options quiet(const std::string &port)
    {
        TestWindow::Options o;
        o.port = port;
        o.quietMessages = true;
        return o;
    }

    static QStringList captions(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QString("-") : a->text());
        return out;
    }
};

TEST_F(MainWindowTest, MenusAndStartUpState)
{
    TestWindow w(quiet("/dev/scc-no-such-port"));
    QStringList bar;
    for (QAction *a : w.menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar,
              (QStringList{"&File", "&Camera", "&Setup", "&Help", QString("Ver ") + kVersion}));
    EXPECT_EQ(captions(w.file),
              (QStringList{"&Open", "Open &Recent", "&Save", "Save &As", "-", "&Quit"}));
    EXPECT_EQ(captions(w.CAMERA), (QStringList{"&PC to Camerao", "&Camera to PC"}));
    const QStringList setup = captions(w.SETUP);
    // Every entry has its key letter; those that open a window say so with "...".
    EXPECT_EQ(setup.mid(0, 11),
              (QStringList{"&ID/Camera set...", "-", "Camera I&D on", "-", "&Ack On", "Ack O&ff",
                           "-", " &9600bps", "&19200bps", "Fast &Link", "-"}));
    EXPECT_EQ(setup.value(11), "Serial &Port");
    EXPECT_EQ(setup.value(12), "Link &Monitor...");
    EXPECT_EQ(setup.value(13), "&Remote Control...");
    EXPECT_TRUE(w.FastLink->isCheckable());
    EXPECT_FALSE(w.FastLink->isChecked());
    EXPECT_FALSE(w.link().fastLink());
    EXPECT_EQ(w.link().fastGap(), Link::kFastGapMs);
    // The port chosen is listed also when the system does not report it; one
    // that could not be opened is not ticked.
    EXPECT_EQ(test::tickedPorts(w), QStringList{});
    EXPECT_TRUE(captions(w.SerialPortMenu).contains("/dev/scc-no-such-port"));
    EXPECT_TRUE(captions(w.SerialPortMenu).contains("Simulated cameras (demo)"));

    EXPECT_TRUE(w.ACK[0]->isChecked());
    EXPECT_FALSE(w.ACK[1]->isChecked());
    EXPECT_TRUE(w.Speed[0]->isChecked());
    EXPECT_FALSE(w.Speed[1]->isChecked());
    EXPECT_FALSE(w.IDcont->isChecked());
    EXPECT_EQ(w.store().CamNo, 1);
    EXPECT_EQ(w.store().ScnNo[1], 1);
    EXPECT_TRUE(w.link().handshakeMode());
    EXPECT_TRUE(w.timer1().isActive());
    EXPECT_TRUE(w.timer2().isActive());
    EXPECT_TRUE(w.timer3().isActive());
    // The window's timers: link tick, acknowledge and answer time-outs, the
    // filter pulse, the auto message countdown; the status line a few times a
    // second.
    EXPECT_EQ(w.timer1().interval(), 40);
    EXPECT_EQ(w.timer2().interval(), 100);
    EXPECT_EQ(w.timer3().interval(), 500);
    EXPECT_EQ(w.panelWindow().timer4().interval(), 500);
    EXPECT_EQ(w.autoMessageWindow().timer1().interval(), 500);
    EXPECT_TRUE(w.statusTimer().isActive());
    EXPECT_GE(w.statusTimer().interval(), 200);
    EXPECT_LE(w.statusTimer().interval(), 500);
    EXPECT_EQ(w.windowTitle(), "Camera Control");
}

TEST_F(MainWindowTest, WithoutAPortNothingIsQueuedAndEachActionTellsItOnce)
{
    TestWindow w(quiet("/dev/scc-no-such-port"));
    ASSERT_EQ(w.messages().size(), 1u);
    EXPECT_NE(w.messages()[0].find("/dev/scc-no-such-port"), std::string::npos);
    EXPECT_EQ(w.messages()[0].find("\r"), std::string::npos);
    EXPECT_NE(w.messageDetails()[0].find("Setup > Serial Port"), std::string::npos);
    EXPECT_EQ(w.link().port(), nullptr);
    w.updateStatusLine();
    EXPECT_EQ(w.StatusPort->text(), "no port");

    w.READ->trigger();  // a read all: many commands, one box
    EXPECT_EQ(w.link().SendCnt(), 0);
    ASSERT_EQ(w.messages().size(), 2u);
    EXPECT_EQ(w.messages()[1], "No serial port is open.");
    EXPECT_NE(w.messageDetails()[1].find("Setup > Serial Port"), std::string::npos);
    QApplication::processEvents();               // the action is over
    w.panelWindow().OptBar->button(1)->click();  // one control change
    EXPECT_EQ(w.messages().size(), 3u);
    for (int i = 0; i < 50; ++i) {
        w.link().linkTick();
        w.link().ackTick();
    }
    EXPECT_EQ(w.messages().size(), 3u) << "no \"No Acknowledge\" without a port";
    EXPECT_EQ(w.panelWindow().Label10->text(), "Send Data") << "nothing shown as sent";
}

TEST_F(MainWindowTest, NoCameraIdOncePerAction)
{
    TestWindow w(quiet("demo"));
    w.IDcont->trigger();
    w.store().CamInfo[1][1].clear();
    // Each action ends when the event loop runs again, as between two clicks.
    w.READ->trigger();
    ASSERT_EQ(w.messages(), std::vector<std::string>{"No Camera ID"});
    QApplication::processEvents();
    w.SEND->trigger();
    EXPECT_EQ(w.messages().size(), 2u);
    QApplication::processEvents();
    w.panelWindow().OptBar->button(1)->click();
    EXPECT_EQ(w.messages().size(), 3u);
    EXPECT_EQ(w.link().SendCnt(), 0);
}

TEST_F(MainWindowTest, LinkSettingsFromTheSetupMenu)
{
    TestWindow::Options o = quiet("demo");
    o.typesFolder = SCC_SOURCE_DIR "/data/types";
    TestWindow w(o);
    PanelWindow &panel = w.panelWindow();
    // Ack On enables the TALLY/CALL group only for a type with tally: camera 1
    // has no type yet, camera 2 gets one with tally.
    w.ACK[1]->trigger();
    w.ACK[0]->trigger();
    EXPECT_FALSE(panel.Frame19->isEnabled());
    w.store().CamInfo[2][0] = "S20";
    w.fclFiles().reload();
    panel.Option9->button(2)->click();
    ASSERT_EQ(w.store().FormCtlTally[w.store().slot()], 1);

    w.ACK[1]->trigger();
    EXPECT_EQ(w.store().AckCheck, 1);
    EXPECT_TRUE(w.ACK[1]->isChecked());
    EXPECT_FALSE(w.ACK[0]->isChecked());
    EXPECT_FALSE(w.timer2().isActive());
    EXPECT_FALSE(w.timer3().isActive());
    EXPECT_FALSE(w.link().handshakeMode());
    EXPECT_FALSE(panel.Command12->isEnabled());
    EXPECT_FALSE(panel.Frame19->isEnabled());
    EXPECT_FALSE(panel.Label16->isEnabled());
    w.ACK[0]->trigger();
    EXPECT_EQ(w.store().AckCheck, 0);
    EXPECT_TRUE(w.timer2().isActive());
    EXPECT_TRUE(w.timer3().isActive());
    EXPECT_TRUE(panel.Command12->isEnabled());
    EXPECT_TRUE(panel.Frame19->isEnabled());
    EXPECT_TRUE(panel.Label16->isEnabled());

    w.IDcont->trigger();
    EXPECT_EQ(w.store().IdCont, 1);
    EXPECT_TRUE(w.IDcont->isChecked());
    w.IDcont->trigger();
    EXPECT_EQ(w.store().IdCont, 0);
    EXPECT_FALSE(w.IDcont->isChecked());

    EXPECT_EQ(w.aboutBoxText().split('\r').value(1), "       9600bps demo");
    auto *sim = dynamic_cast<SimulatedPort *>(w.link().port());
    ASSERT_NE(sim, nullptr);
    w.Speed[1]->trigger();
    EXPECT_EQ(w.store().CommSpeed, "19200");
    EXPECT_TRUE(w.Speed[1]->isChecked());
    EXPECT_FALSE(w.Speed[0]->isChecked());
    EXPECT_EQ(sim->line().speed(), 19200) << "the open port runs at the new speed";
    const QStringList about = w.aboutBoxText().split('\r');
    ASSERT_EQ(about.size(), 3);
    EXPECT_EQ(about[0], QString("Studio Camera Control ") + kVersion);
    EXPECT_EQ(about[1], "       19200bps demo");
    EXPECT_FALSE(about[2].isEmpty());

    w.FastLink->trigger();
    EXPECT_TRUE(w.FastLink->isChecked());
    EXPECT_TRUE(w.link().fastLink());
    w.FastLink->trigger();
    EXPECT_FALSE(w.link().fastLink());
    // From the command line: on from the start, with its gap.
    o.fastLink = true;
    o.fastLinkGap = 7;
    TestWindow fast(o);
    EXPECT_TRUE(fast.FastLink->isChecked());
    EXPECT_TRUE(fast.link().fastLink());
    EXPECT_EQ(fast.link().fastGap(), 7);
}

// However many writes and reads a tick holds, the monitor labels are set once,
// on the link tick, to the last of them.
TEST_F(MainWindowTest, TheMonitorLabelsShowTheLastBytesOfATick)
{
    TestWindow w(quiet("demo"));
    w.timer1().stop();
    w.link().CommOut(Bytes{0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF});
    w.link().CommOut(Bytes{0x06});
    QLabel *sent = w.panelWindow().Label10;
    EXPECT_EQ(sent->text(), "Send Data") << "not before the tick";
    w.timer1().start();
    ASSERT_TRUE(test::runUntil([&] { return sent->text() != "Send Data"; }));
    EXPECT_EQ(sent->text(), " 06");
    EXPECT_EQ(sent->accessibleName(), " 06");
}

// With Fast Link the monitors follow the line at the link tick's pace: a lone
// write at once, the rest of its period (and the status line's look in it)
// together at the period's end with the last bytes, a transfer at most once a
// period and its last write and read once it is over.
TEST_F(MainWindowTest, WithFastLinkTheMonitorsFollowTheLineAtTheTicksPace)
{
    test::LineTimers line;
    TestWindow::Options o = quiet("demo");
    o.timers = &line;
    TestWindow w(o);
    w.show();
    w.FastLink_Click(true);
    line.run([] { return false; }, 200);
    QLabel *sent = w.panelWindow().Label10;
    QLabel *received = w.panelWindow().Label11;
    struct Paints : QObject {
        QObject *label = nullptr;
        std::vector<long> at;  // line time of each paint
        test::LineTimers *line = nullptr;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == label && event->type() == QEvent::Paint)
                at.push_back(line->now());
            return false;
        }
    } paints;
    paints.label = sent;
    paints.line = &line;
    sent->installEventFilter(&paints);
    auto settle = [] {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    };

    w.link().CommOut(Bytes{0x15});
    EXPECT_EQ(sent->text(), " 15") << "a lone write: at once";
    settle();
    paints.at.clear();
    for (const Bytes &b : {Bytes{0x06}, Bytes{0x15, 0x06}, Bytes{0x06, 0x15}})
        w.link().CommOut(b);
    settle();
    EXPECT_EQ(sent->text(), " 15") << "the rest of the period waits for its end";
    EXPECT_TRUE(paints.at.empty());
    // The status line's look in the period waits for its end too, to be shown
    // in one frame with the monitors.
    w.store().AckCheck = 1;  // direct: the status line has not looked yet
    QMetaObject::invokeMethod(&w.statusTimer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(w.StatusMode->text(), "handshake");
    line.run([] { return false; }, Program::kLinkTickMs + 1);
    settle();
    EXPECT_EQ(w.StatusMode->text(), "direct");
    w.store().AckCheck = 0;
    EXPECT_EQ(sent->text(), " 06 15");
    EXPECT_EQ(sent->accessibleName(), " 06 15");
    EXPECT_EQ(paints.at.size(), 1u) << "the burst: one update";

    // A read all: many writes and reads a period, shown at most once a period,
    // and the last of them once the line is quiet.
    struct Last : LinkListener {
        void bytesWritten(const Bytes &b) override { written = monitorText(b); }
        void bytesRead(const Bytes &b) override { read = monitorText(b); }
        std::string written, read;
    } last;
    w.link().subscribe(&last);
    line.run([] { return false; }, 100);
    paints.at.clear();
    const long start = line.now();
    w.READ->trigger();
    const int queued = w.link().SendCnt();
    ASSERT_GT(queued, 10);
    ASSERT_TRUE(line.run(
        [&] {
            return w.link().SendCnt() == 0 && w.link().AckTimer() == -1 && !w.link().replyAwaited();
        },
        10000));
    const long span = line.now() - start;
    ASSERT_TRUE(line.run([&] { return !line.isActive("LinePace"); }, 1000));
    QMetaObject::invokeMethod(&w.statusTimer(), "timeout", Qt::DirectConnection);
    settle();
    EXPECT_EQ(w.StatusWaiting->text(), "0 waiting");
    EXPECT_EQ(w.StatusProgress->text(), "");
    w.link().unsubscribe(&last);
    EXPECT_EQ(sent->text().toStdString(), last.written);
    EXPECT_EQ(received->text().toStdString(), last.read);
    EXPECT_EQ(received->accessibleName().toStdString(), last.read);
    EXPECT_GE(w.link().counters().replies, queued);
    EXPECT_LE(paints.at.size(), static_cast<std::size_t>(span / Program::kLinkTickMs + 2))
        << queued << " packets in " << span << " ms";
    for (std::size_t i = 1; i < paints.at.size(); ++i)
        EXPECT_GE(paints.at[i] - paints.at[i - 1], Program::kLinkTickMs) << "paint " << i;
}

TEST_F(MainWindowTest, QuitStopsTimersAndDropsTheQueue)
{
    TestWindow w(quiet("/dev/scc-no-such-port"));
    w.show();
    w.sender().SendCmd("200801FE");
    w.QUIT->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.timer1().isActive());
    EXPECT_FALSE(w.timer2().isActive());
    EXPECT_EQ(w.link().port(), nullptr);
}

}  // namespace

namespace {

TEST_F(MainWindowTest, SaveThenOpenBringsTheSetupBack)
{
    const std::string path = ::testing::TempDir() + "scc_mainwindow_setup.csd";
    std::remove(path.c_str());
    TestWindow::Options o = quiet("demo");
    o.typesFolder = SCC_SOURCE_DIR "/data/types";
    TestWindow w(o);
    int dialogs = 0;
    w.chooseFile = [&](bool) {
        ++dialogs;
        return QString::fromStdString(path);
    };
    Store &st = w.store();
    st.CamInfo[2][0] = "S20";
    st.CamInfo[2][1] = "12";
    st.MainData[kBar][2][3] = " 1";
    st.ScnNo[2] = 3;
    w.SAVE->trigger();  // no file yet: asks for one
    w.SAVE->trigger();  // then writes there without asking
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w.CsdFile(), path);

    st.CamInfo[2][0].clear();
    st.CamInfo[2][1].clear();
    st.MainData[kBar][2][3].clear();
    st.ScnNo[2] = 1;
    st.AckCheck = 1;
    w.recorder.answer = [](const std::string &) { return 1; };  // Discard
    w.OPEN->trigger();
    EXPECT_EQ(st.CamInfo[2][0], "S20");
    EXPECT_EQ(st.CamInfo[2][1], "12");
    EXPECT_EQ(st.CamInfo[2][3], " 1");  // the definitions were reloaded
    EXPECT_EQ(st.MainData[kBar][2][3], " 1");
    EXPECT_EQ(st.ScnNo[2], 3);
    EXPECT_EQ(st.AckCheck, 0);
    EXPECT_TRUE(w.ACK[0]->isChecked());
    EXPECT_EQ(st.EventEnable, 1);
    EXPECT_EQ(w.link().SendCnt(), 0) << "opening a file sends nothing";
    EXPECT_EQ(w.messages(), std::vector<std::string>{"The setup has unsaved changes."})
        << "only the question before opening";
    std::remove(path.c_str());
}

TEST_F(MainWindowTest, AFailedSaveOrOpenIsTold)
{
    TestWindow w(quiet("demo"));
    w.chooseFile = [](bool) { return QString("/nonexistent-folder/setup.csd"); };
    w.SAVE_AS->trigger();
    ASSERT_EQ(w.messages().size(), 1u);
    EXPECT_NE(w.messages()[0].find("/nonexistent-folder/setup.csd"), std::string::npos);
    w.OPEN->trigger();
    EXPECT_EQ(w.messages().size(), 2u);

    w.chooseFile = [](bool) { return QString(); };  // cancel changes nothing
    w.OPEN->trigger();
    w.SAVE_AS->trigger();
    EXPECT_EQ(w.messages().size(), 2u);
    EXPECT_EQ(w.CsdFile(), "/nonexistent-folder/setup.csd");
}

}  // namespace

namespace {

// The side windows are made the first time they are used; what happened before
// (a setup file opened, a function picked, an auto set-up started) is on them.
TEST_F(MainWindowTest, SideWindowsMadeOnFirstUseShowWhatCameBefore)
{
    TestWindow::Options o = quiet("demo");
    o.typesFolder = SCC_SOURCE_DIR "/data/types";
    TestWindow w(o);
    EXPECT_FALSE(w.hasSideWindows());
    // Nor the other windows and dialogs, and the port menu asks the system
    // for its ports only when it opens.
    EXPECT_EQ(w.linkMonitorWindow(), nullptr);
    EXPECT_EQ(w.remoteDialog(), nullptr);
    EXPECT_TRUE(w.findChildren<QDialog *>().isEmpty());
    EXPECT_TRUE(w.SerialPortMenu->actions().isEmpty());
    w.openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
    w.funcMenu().List1_Click(0);
    EXPECT_FALSE(w.hasSideWindows()) << "opening a setup file makes no window";

    CameraSetDialog &dialog = w.cameraSetDialog();
    EXPECT_EQ(dialog.Option1(5)->text(), "S40");
    EXPECT_EQ(dialog.Text1(5)->text(), "5");
    EXPECT_EQ(dialog.List1()->count(), 5);  // "delete" and the four sample types
    EXPECT_TRUE(dialog.noTypes()->isHidden());
    EXPECT_EQ(w.findChild<QLabel *>("StatusNote"), nullptr);

    FunctionWindow &menu = w.functionWindow();
    EXPECT_GT(menu.List1()->count(), 0);
    EXPECT_EQ(menu.List1()->currentRow(), 0);
    EXPECT_FALSE(menu.Label4(1)->text().isEmpty());

    w.panelWindow().Command8->click();  // AUTO WHITE
    EXPECT_TRUE(w.autoMessageWindow().isVisible());
    EXPECT_EQ(w.autoMessageWindow().Label1->text(), "AUTO WHITE");
    for (QWidget *side : {static_cast<QWidget *>(&dialog), static_cast<QWidget *>(&menu),
                          static_cast<QWidget *>(&w.autoMessageWindow())})
        EXPECT_EQ(side->parentWidget(), &w);
}

// A folder without camera types says so in the status line and the Camera set
// dialog, naming it; a folder with types says nothing.
TEST_F(MainWindowTest, NoCameraTypesIsSaidInTheCameraSetDialog)
{
    const std::string folder = ::testing::TempDir() + "scc_no_types";
    QDir().mkpath(QString::fromStdString(folder));
    TestWindow::Options o = quiet("demo");
    o.typesFolder = folder;
    TestWindow w(o);
    const QLabel *note = w.cameraSetDialog().noTypes();
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().startsWith("No camera types (*.fcl) in "));
    EXPECT_TRUE(note->text().endsWith("scc_no_types"));
    const QLabel *status = w.findChild<QLabel *>("StatusNote");
    ASSERT_NE(status, nullptr) << "the status line says it too";
    EXPECT_EQ(status->text(), note->text());
    EXPECT_TRUE(w.messages().empty()) << "no box for it";
}

}  // namespace

namespace {

TEST_F(MainWindowTest, EverydayComforts)
{
    TestWindow w(quiet("demo"));
    EXPECT_EQ(w.OPEN->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(w.SAVE->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_TRUE(w.SAVE_AS->shortcuts().contains(QKeySequence("Ctrl+Shift+S")))
        << "on every desktop, also where the standard key is empty";
    EXPECT_EQ(w.QUIT->shortcut(), QKeySequence(QKeySequence::Quit));
    for (QAction *const *pair : {w.ACK, w.Speed}) {
        ASSERT_NE(pair[0]->actionGroup(), nullptr);
        EXPECT_EQ(pair[0]->actionGroup(), pair[1]->actionGroup());
        EXPECT_TRUE(pair[0]->actionGroup()->isExclusive());
    }
    w.Speed[1]->trigger();
    w.Speed[1]->trigger();  // choosing the ticked entry again keeps it ticked
    EXPECT_TRUE(w.Speed[1]->isChecked());
    EXPECT_FALSE(w.Speed[0]->isChecked());
}

// Save As adds ".csd" to a name without an extension; the dialogs then start in
// the folder used last.
TEST_F(MainWindowTest, SaveAsAddsTheExtensionAndTheDialogsRememberTheFolder)
{
    const QString folder = QString::fromStdString(::testing::TempDir()) + "scc_saveas";
    QDir().mkpath(folder);
    TestWindow w(quiet("demo"));
    EXPECT_TRUE(w.dialogStart(false).isEmpty()) << "the working folder at first";
    struct Case {
        QString typed, saved;
    } cases[] = {
        {"setup", "setup.csd"},
        {"setup.", "setup.csd"},
        {"setup.csd", "setup.csd"},
        {"setup.txt", "setup.txt"},
    };
    for (const Case &c : cases) {
        QFile::remove(folder + "/" + c.saved);
        w.chooseFile = [&](bool) { return folder + "/" + c.typed; };
        w.SAVE_AS->trigger();
        EXPECT_EQ(QString::fromStdString(w.CsdFile()), folder + "/" + c.saved)
            << qPrintable(c.typed);
        EXPECT_TRUE(QFile::exists(folder + "/" + c.saved)) << qPrintable(c.typed);
    }
    EXPECT_EQ(w.dialogStart(false), folder);
    EXPECT_EQ(w.dialogStart(true), folder + "/setup.txt");
    EXPECT_TRUE(w.messages().empty());
}

}  // namespace

namespace {

// A side window shows over the middle of the main window the first time, and
// inside the screen even when the main window hangs over its edge.
TEST_F(MainWindowTest, SideWindowsOpenOverTheMainWindowInsideTheScreen)
{
    TestWindow w(quiet("demo"));
    w.resize(900, 600);
    w.move(100, 80);
    w.show();
    w.Camera_ID_Click();
    QWidget &dialog = w.cameraSetDialog();
    const QPoint offset = dialog.frameGeometry().center() - w.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << "centred over the main window";

    const QRect screen = w.screen()->availableGeometry();
    w.move(screen.right() - 150, screen.bottom() - 100);  // mostly off the screen
    w.Command5_Click();
    const QRect function = w.functionWindow().frameGeometry();
    EXPECT_TRUE(screen.contains(function))
        << "the Function window is inside the screen: " << function.x() << "," << function.y()
        << " " << function.width() << "x" << function.height() << " in " << screen.width() << "x"
        << screen.height();
}

}  // namespace
