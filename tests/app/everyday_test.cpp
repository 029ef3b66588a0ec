// Everyday use of the main window: the change mark and the question before a
// setup is lost, the station's settings from one run to the next, the camera
// and scene keys, the Tab order and focus ring, the side windows' titles.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QApplication>
#include <QWheelEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QToolButton>
#include <cstdio>

#include "app/linkmonitorwindow.h"
#include "testwindow.h"
#include "files/camerasetdialog.h"
#include "funcmenu/functionwindow.h"
#include "link/link.h"
#include "panel/panelwindow.h"
#include "protocol/form6window.h"

using namespace scc;

namespace {

constexpr const char *kAsked = "The setup has unsaved changes.";
// Its choices, in order.
constexpr int kSave = 0, kDiscard = 1, kCancel = 2;

class EverydayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }

    static TestWindow::Options quiet(const std::string &port = "demo")
    {
        TestWindow::Options o;
        o.port = port;
        o.quietMessages = true;
        o.typesFolder = SCC_SOURCE_DIR "/data/types";
        return o;
    }
    static QString temp(const QString &name)
    {
        return QString::fromStdString(::testing::TempDir()) + name;
    }
    static int asked(const TestWindow &w)
    {
        return static_cast<int>(std::count(w.messages().begin(), w.messages().end(), kAsked));
    }
};

// The mark follows what a save would write: a stored scene, not a live value.
TEST_F(EverydayTest, TheTitleShowsTheFileAndWhetherTheSetupHasChanged)
{
    const QString path = temp("scc_everyday_title.csd");
    QFile::remove(path);
    TestWindow w(quiet());
    Store &st = w.store();
    w.updateTitle();
    EXPECT_EQ(w.windowTitle(), "Camera Control");
    EXPECT_FALSE(w.setupChanged());

    st.MainData[kBar][1][0] = " 1";  // live only: no file keeps it
    w.updateTitle();
    EXPECT_FALSE(w.setupChanged());
    st.MainData[kBar][1][2] = " 1";  // scene 2 of camera 1
    w.updateTitle();
    EXPECT_EQ(w.windowTitle(), "Untitled* - Camera Control");

    w.chooseFile = [&](bool) { return path; };
    w.SAVE->trigger();
    EXPECT_EQ(w.windowTitle(), "scc_everyday_title.csd - Camera Control");
    st.ScnNo[4] = 2;
    w.updateTitle();
    EXPECT_EQ(w.windowTitle(), "scc_everyday_title.csd* - Camera Control");
    st.ScnNo[4] = 1;  // back as saved: no change
    w.updateTitle();
    EXPECT_EQ(w.windowTitle(), "scc_everyday_title.csd - Camera Control");

    // A setup opened is unchanged, also where the file is written otherwise.
    st.ScnNo[4] = 3;
    w.recorder.answer = [](const std::string &) { return kDiscard; };
    w.OPEN->trigger();
    EXPECT_FALSE(w.setupChanged());
    EXPECT_EQ(w.windowTitle(), "scc_everyday_title.csd - Camera Control");
    EXPECT_EQ(st.ScnNo[4], 1);
    QFile::remove(path);
}

// Quit, closing the window and Open ask only when the setup has changed; Save
// saves and goes on, Discard goes on, Cancel keeps everything as it was.
TEST_F(EverydayTest, QuitCloseAndOpenAskBeforeAChangedSetupIsLost)
{
    enum A { Save = kSave, Discard = kDiscard, Cancel = kCancel };
    enum class Action { Quit, Close, Open };
    struct Case {
        const char *name;
        Action action;
        bool change;
        A answer;
        bool goesOn, saved;
    } cases[] = {
        {"quit, unchanged", Action::Quit, false, A::Cancel, true, false},
        {"quit, save", Action::Quit, true, A::Save, true, true},
        {"quit, discard", Action::Quit, true, A::Discard, true, false},
        {"quit, cancel", Action::Quit, true, A::Cancel, false, false},
        {"close, cancel", Action::Close, true, A::Cancel, false, false},
        {"close, discard", Action::Close, true, A::Discard, true, false},
        {"open, unchanged", Action::Open, false, A::Cancel, true, false},
        {"open, save", Action::Open, true, A::Save, true, true},
        {"open, discard", Action::Open, true, A::Discard, true, false},
        {"open, cancel", Action::Open, true, A::Cancel, false, false},
    };
    const QString file = temp("scc_everyday_ask.csd"), other = temp("scc_everyday_other.csd");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        {
            TestWindow w(quiet());
            w.store().CamInfo[3][1] = "33";
            w.chooseFile = [&](bool) { return file; };
            w.SAVE_AS->trigger();
            ASSERT_TRUE(QFile::exists(file));
            // "other" is the setup with another ID.
            w.store().CamInfo[3][1] = "OTH";
            w.chooseFile = [&](bool) { return other; };
            w.SAVE_AS->trigger();
            // Back on the first file, unchanged.
            w.chooseFile = [&](bool save) { return save ? file : other; };
            w.store().CamInfo[3][1] = "33";
            w.SAVE_AS->trigger();
            w.show();
            if (c.change)
                w.store().CamInfo[3][1] = "NEW";
            int questions = 0;
            w.recorder.answer = [&](const std::string &) {
                ++questions;
                return static_cast<int>(c.answer);
            };
            switch (c.action) {
            case Action::Quit: w.QUIT->trigger(); break;
            case Action::Close: w.close(); break;
            case Action::Open: w.OPEN->trigger(); break;
            }
            EXPECT_EQ(questions, c.change ? 1 : 0);
            if (c.action == Action::Open) {
                EXPECT_EQ(w.CsdFile(), (c.goesOn ? other : file).toStdString());
                EXPECT_EQ(w.store().CamInfo[3][1], c.goesOn ? "OTH" : c.change ? "NEW" : "33");
            } else {
                EXPECT_EQ(w.isVisible(), !c.goesOn);
                EXPECT_EQ(w.timer1().isActive(), !c.goesOn) << "Cancel keeps the program running";
                if (!c.goesOn) {
                    EXPECT_EQ(w.store().CamInfo[3][1], "NEW");
                }
            }
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().contains("Camera 3=|NEW"), c.saved);
    }
    QFile::remove(file);
    QFile::remove(other);
}

// A Save that does not happen (its dialog cancelled) does not quit.
TEST_F(EverydayTest, ASaveAsCancelledAtTheQuestionKeepsTheProgram)
{
    TestWindow w(quiet());
    w.show();
    w.store().ScnNo[1] = 4;
    w.recorder.answer = [](const std::string &) { return kSave; };
    w.chooseFile = [](bool) { return QString(); };
    w.QUIT->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.setupChanged());
}

// Settings that cannot be written (their folder a plain file) are told once:
// at start in a box that does not hold the program, and in the status line.
// Where they can be, a window's place is written when it changes.
TEST_F(EverydayTest, SettingsAreWrittenAsTheyChangeOrToldOnceWhenTheyCannotBe)
{
    // The plain file stays: the toolkit may try the settings again later.
    const QString plain = temp("scc_everyday_plain");
    QDir(plain).removeRecursively();
    QFile::remove(plain);
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        QSettings settings(plain + "/studiocam.ini", QSettings::IniFormat);
        TestWindow::Options o = quiet();
        o.settings = &settings;
        TestWindow w(o);
        const auto told = [&w] {
            return std::count(w.messages().begin(), w.messages().end(),
                              std::string("The settings cannot be kept."));
        };
        EXPECT_EQ(told(), 1);
        w.Speed[1]->trigger();
        QLabel *note = nullptr;
        EXPECT_TRUE(test::runUntil([&] {
            note = w.findChild<QLabel *>("StatusSettings");
            return note != nullptr;
        }));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(plain)) << qPrintable(note->text());
        w.Speed[0]->trigger();
        test::runUntil([] { return false; }, 600);
        EXPECT_EQ(told(), 1) << "once";
        EXPECT_EQ(w.findChildren<QLabel *>("StatusSettings").size(), 1);
    }

    const QString ini = temp("scc_everyday_places.ini");
    QFile::remove(ini);
    QSettings settings(ini, QSettings::IniFormat);
    TestWindow::Options o = quiet();
    o.settings = &settings;
    TestWindow w(o);
    w.show();
    ASSERT_TRUE(test::runUntil([&] { return settings.contains("windows/Form1"); }));
    const QByteArray before = settings.value("windows/Form1").toByteArray();
    w.resize(w.width() - 40, w.height() - 30);
    EXPECT_TRUE(test::runUntil([&] {
        return settings.value("windows/Form1").toByteArray() != before;
    })) << "written without waiting for the end";
    QFile::remove(ini);
}

// Port, speed, link mode, addressing, the remote control, the last folder and
// the recent files come back in the next run; an option given wins.
TEST_F(EverydayTest, TheStationIsRememberedAndAnOptionWins)
{
    const QString ini = temp("scc_everyday_settings.ini");
    const QString setup = temp("scc_everyday_recent.csd");
    QFile::remove(ini);
    QFile::remove(setup);
    {
        QSettings settings(ini, QSettings::IniFormat);
        TestWindow::Options o = quiet();
        o.settings = &settings;
        TestWindow w(o);
        EXPECT_TRUE(w.recentFiles().isEmpty());
        EXPECT_FALSE(w.RecentMenu->isEnabled());
        w.Speed[1]->trigger();
        w.ACK[1]->trigger();
        w.IDcont->trigger();
        w.FastLink->trigger();
        w.chooseFile = [&](bool) { return setup; };
        w.SAVE->trigger();
        w.resize(700, 500);
        w.show();
        w.Command5_Click();
        w.functionWindow().move(30, 40);
        w.QUIT->trigger();
    }
    {
        QSettings settings(ini, QSettings::IniFormat);
        EXPECT_EQ(settings.value("link/port").toString(), "demo");
        EXPECT_EQ(settings.value("link/speed").toString(), "19200");
        EXPECT_FALSE(settings.allKeys().join(' ').contains("token"));
        TestWindow::Options o = quiet("");  // no --port: the one used last
        o.settings = &settings;
        TestWindow w(o);
        EXPECT_EQ(w.portName(), "demo");
        EXPECT_EQ(w.store().CommSpeed, "19200");
        EXPECT_TRUE(w.Speed[1]->isChecked());
        EXPECT_EQ(w.store().AckCheck, 1);
        EXPECT_TRUE(w.ACK[1]->isChecked());
        EXPECT_FALSE(w.link().handshakeMode());
        EXPECT_EQ(w.store().IdCont, 1);
        EXPECT_TRUE(w.IDcont->isChecked());
        EXPECT_TRUE(w.FastLink->isChecked());
        EXPECT_TRUE(w.link().fastLink());
        EXPECT_FALSE(w.setupChanged()) << "the remembered link settings are the start-up state";
        EXPECT_EQ(w.size(), QSize(700, 500));
        w.show();
        w.Command5_Click();
        EXPECT_EQ(w.functionWindow().pos(), QPoint(30, 40)) << "a side window where it was left";
        EXPECT_EQ(w.recentFiles(), QStringList{QFileInfo(setup).absoluteFilePath()});
        EXPECT_EQ(w.dialogStart(false), QFileInfo(setup).absolutePath());
        EXPECT_TRUE(w.CsdFile().empty()) << "the last setup is not reopened by itself";
        ASSERT_EQ(w.RecentMenu->actions().size(), 1);
        w.RecentMenu->actions()[0]->trigger();
        EXPECT_EQ(w.CsdFile(), QFileInfo(setup).absoluteFilePath().toStdString());
        w.close();
    }
    {
        QSettings settings(ini, QSettings::IniFormat);
        TestWindow::Options o = quiet("/dev/scc-no-such-port");
        o.settings = &settings;
        // --no-fast-link, --ack on, --camera-id off overrule what is remembered.
        o.noFastLink = true;
        o.ackCheck = 0;
        o.idCont = 0;
        TestWindow w(o);
        EXPECT_EQ(w.portName(), "/dev/scc-no-such-port");
        EXPECT_FALSE(w.link().fastLink());
        EXPECT_EQ(w.store().AckCheck, 0);
        EXPECT_EQ(w.store().IdCont, 0);
        EXPECT_FALSE(w.IDcont->isChecked());
        // A recent file that has gone says so and leaves the list.
        QFile::remove(setup);
        ASSERT_EQ(w.RecentMenu->actions().size(), 1);
        w.RecentMenu->actions()[0]->trigger();
        ASSERT_FALSE(w.messages().empty());
        EXPECT_EQ(w.messages().back(), "The setup file " +
                                           QFileInfo(setup).absoluteFilePath().toStdString() +
                                           " no longer exists.");
        EXPECT_TRUE(w.recentFiles().isEmpty());
        EXPECT_TRUE(w.CsdFile().empty());
    }
    QSettings settings(ini, QSettings::IniFormat);
    EXPECT_TRUE(settings.value("files/recent").toStringList().isEmpty());
    QFile::remove(ini);
}

TEST(StationSettings, TheRecentListHoldsEachFileOnceTheNewestFirst)
{
    QStringList list;
    for (int k = 1; k <= 10; ++k)
        list = withRecent(list, QString("f%1").arg(k));
    EXPECT_EQ(list.size(), kRecentFiles);
    EXPECT_EQ(list.first(), "f10");
    EXPECT_EQ(list.last(), "f3");
    list = withRecent(list, "f5");
    EXPECT_EQ(list.mid(0, 3), (QStringList{"f5", "f10", "f9"}));
    EXPECT_EQ(list.count("f5"), 1);
}

// Values the program cannot take give the defaults.
TEST(StationSettings, WhatCannotBeTakenGivesTheDefault)
{
    const QString ini = QString::fromStdString(::testing::TempDir()) + "scc_station_bad.ini";
    QFile::remove(ini);
    QSettings s(ini, QSettings::IniFormat);
    s.setValue("link/speed", "4800");
    s.setValue("link/ackCheck", 7);
    s.setValue("link/cameraId", "x");
    s.setValue("remote/listen", 1);
    s.setValue("remote/port", 70000);
    const StationSettings st = readStation(s);
    EXPECT_EQ(st.speed, "9600");
    EXPECT_EQ(st.ackCheck, 0);
    EXPECT_EQ(st.idCont, 0);
    EXPECT_FALSE(st.remoteOn);
    QFile::remove(ini);
}

// Ctrl+1 .. Ctrl+8, Ctrl+0 and Alt+1 .. Alt+4 on the real window are clicks on
// the camera and scene buttons, the box of a refused copy included.
TEST_F(EverydayTest, CameraAndSceneKeys)
{
    TestWindow w(quiet());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Store &st = w.store();
    PanelWindow &p = w.panelWindow();
    for (int c : {3, 8, 0, 1}) {
        QTest::keyClick(&w, Qt::Key(Qt::Key_0 + c), Qt::ControlModifier);
        EXPECT_EQ(st.CamNo, c);
        EXPECT_TRUE(p.Option9->button(c)->isChecked());
    }
    st.MainData[kBar][1][2] = " 1";  // scene 2 of camera 1 has BARS on
    QTest::keyClick(&w, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(st.ScnNo[1], 2);
    EXPECT_TRUE(p.OptBar->button(1)->isChecked()) << "recalled onto the panel";
    EXPECT_EQ(st.MainData[kBar][1][0], " 1");

    st.CamInfo[5][0] = "S20";  // another type than camera 1's
    p.CamCopy->click();
    QTest::keyClick(&w, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(st.CamNo, 1);
    ASSERT_FALSE(w.messages().empty());
    EXPECT_EQ(w.messages().back(), "Different the Camera Types");
    EXPECT_TRUE(p.Option9->button(5)->toolTip().contains("Ctrl+5"));
}

// The wheel scrolls the panel: turned over a level bar that does not have the
// keyboard's focus, in the panel's scroll area, the bar leaves the turn to the
// panel around it (the scroll area scrolls) and nothing is sent; once the bar
// has the focus, the wheel moves the bar.
TEST_F(EverydayTest, TheWheelScrollsUnlessTheBarHasTheFocus)
{
    TestWindow w(quiet());
    w.resize(500, 300);  // the panel does not fit: it scrolls
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *scroll = w.findChild<QScrollArea *>("PanelScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QScrollBar *bar = w.panelWindow().VrMblk;
    ASSERT_TRUE(scroll->widget()->isAncestorOf(bar));
    scroll->ensureWidgetVisible(bar);
    w.panelWindow().Option9->button(1)->setFocus();
    const long sent = w.link().appendedPackets();
    auto wheel = [bar](int notches) {
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(wheel(-3)) << "left to the panel";
    EXPECT_EQ(bar->value(), 0) << "the bar does not move";
    EXPECT_EQ(w.link().appendedPackets(), sent) << "nothing is sent";

    bar->setFocus();
    EXPECT_TRUE(wheel(1));
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(w.link().appendedPackets(), sent + 1);
}

// The side windows answer the keyboard: Escape closes each, the Camera set
// window as its Cancel (what was set before it was shown stays) and Enter is
// its Ok; with the Function window focused the camera and scene keys and
// Ctrl+Q work as in the main window.
TEST_F(EverydayTest, SideWindowsAnswerTheKeyboard)
{
    TestWindow w(quiet());
    w.show();
    auto focus = [](QWidget *window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    Store &st = w.store();

    FunctionWindow &menu = w.functionWindow();
    ASSERT_TRUE(focus(&menu));
    QTest::keyClick(&menu, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(st.CamNo, 3);
    QTest::keyClick(&menu, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(st.ScnNo[3], 2);
    QObject::disconnect(w.QUIT, &QAction::triggered, nullptr, nullptr);  // the test goes on
    int quits = 0;
    QObject::connect(w.QUIT, &QAction::triggered, [&quits] { ++quits; });
    if (w.QUIT->shortcut().isEmpty())
        w.QUIT->setShortcut(QKeySequence("Ctrl+Q"));  // a platform without a Quit key (offscreen)
    QTest::keyClick(&menu, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);

    QTest::keyClick(&menu, Qt::Key_Escape);
    EXPECT_FALSE(menu.isVisible());

    w.LinkMonitorAction->trigger();
    ASSERT_NE(w.linkMonitorWindow(), nullptr);
    ASSERT_TRUE(focus(w.linkMonitorWindow()));
    QTest::keyClick(w.linkMonitorWindow(), Qt::Key_Escape);
    EXPECT_FALSE(w.linkMonitorWindow()->isVisible());

    st.CamInfo[5][1] = "5";
    w.Camera_ID->trigger();
    CameraSetDialog &set = w.cameraSetDialog();
    ASSERT_TRUE(focus(&set));
    set.Text1(5)->setFocus();
    set.Text1(5)->selectAll();
    QTest::keyClicks(set.Text1(5), "XY");
    ASSERT_EQ(st.CamInfo[5][1], "XY");
    QTest::keyClick(set.Text1(5), Qt::Key_Escape);
    EXPECT_FALSE(set.isVisible());
    EXPECT_EQ(st.CamInfo[5][1], "5") << "Cancel keeps what was set before";
    EXPECT_EQ(w.panelWindow().Label9[5]->text(), "5");

    w.Camera_ID->trigger();
    ASSERT_TRUE(focus(&set));
    set.Text1(5)->setFocus();
    set.Text1(5)->selectAll();
    QTest::keyClicks(set.Text1(5), "XY");
    QTest::keyClick(set.Text1(5), Qt::Key_Return);
    EXPECT_FALSE(set.isVisible());
    EXPECT_EQ(st.CamInfo[5][1], "XY") << "Enter is Ok";
}

// Tab goes through the panel as it is drawn, and every button it reaches shows
// a ring of the focus colour.
TEST_F(EverydayTest, TabFollowsTheScreenAndShowsARing)
{
    TestWindow w(quiet());
    w.store().CamInfo[1][0] = "S20";  // a type with the three optional groups
    w.fclFiles().reload();
    w.InitSet();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    PanelWindow &p = w.panelWindow();
    // Onto the first control with the keyboard: back from it and forward again.
    p.Option9->button(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(p.Option9->button(1), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), p.Option9->button(1));

    // The group a control sits in, or the panel for the three loose buttons.
    auto groupOf = [&p](QWidget *widget) -> QString {
        for (QWidget *at = widget; at && at != &p; at = at->parentWidget())
            if (qobject_cast<QGroupBox *>(at) || at == p.Frame18)
                return at->objectName();
        return "Panel";
    };
    QStringList groups;
    int ringless = 0;
    for (int k = 0; k < 60; ++k) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!p.isAncestorOf(focus))
            break;
        const QString g = groupOf(focus);
        if (groups.isEmpty() || groups.back() != g) {
            if (groups.contains(g))
                break;  // round again
            groups << g;
        }
        if (qobject_cast<QAbstractButton *>(focus)) {
            const QImage image = focus->grab().toImage();
            int ring = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    ring += c.blue() > 180 && c.red() < 80 && c.green() < 120;
                }
            if (ring < focus->height())
                ++ringless;
            EXPECT_GE(ring, focus->height()) << focus->objectName().toStdString();
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QStringList screenOrder;
    for (const char *name : {"Frame14", "Frame6", "Frame5", "Frame3", "Frame2", "Frame1", "Frame4",
                             "Frame12", "Frame7", "Frame8", "Frame9", "Frame11", "Frame13",
                             "Frame15", "Frame17", "Frame19", "Frame10", "Panel", "Frame18"}) {
        const QWidget *g = name == QString("Panel") ? &p : p.findChild<QWidget *>(name);
        ASSERT_NE(g, nullptr) << name;
        if (g->isVisible() && g->isEnabled())
            screenOrder << name;
    }
    EXPECT_EQ(groups, screenOrder);
    EXPECT_EQ(ringless, 0);
}

// The Function and Auto Message windows name their camera; the Link Monitor
// opens wide enough for a frame line and its counters.
TEST_F(EverydayTest, SideWindowsSayWhoseTheyAre)
{
    TestWindow w(quiet());
    w.show();
    w.panelWindow().Option9->button(3)->click();
    w.Command5_Click();
    w.updateTitle();
    EXPECT_EQ(w.functionWindow().windowTitle(), "Function - camera 3");
    w.panelWindow().Option9->button(0)->click();
    w.updateTitle();
    EXPECT_EQ(w.functionWindow().windowTitle(), "Function - GROUP");
    w.panelWindow().Option9->button(2)->click();
    w.autoMessage().Command8_Click();  // an auto set-up opens its window
    EXPECT_EQ(w.autoMessageWindow().windowTitle(), "Auto Message - camera 2");

    w.LinkMonitor_Click();
    LinkMonitorWindow &monitor = *w.linkMonitorWindow();
    w.sender().SendCmd("2301");  // a read that the demo cameras answer
    ASSERT_TRUE(test::runUntil([&] {
        monitor.refresh();
        return monitor.History->toPlainText().count('\n') >= 3;
    }));
    int widest = 0;
    for (const QString &line : monitor.History->toPlainText().split('\n'))
        widest = std::max(widest, monitor.History->fontMetrics().horizontalAdvance(line));
    EXPECT_LE(widest, monitor.History->viewport()->width());
    EXPECT_GE(monitor.Counters->height(),
              monitor.Counters->heightForWidth(monitor.Counters->width()));
}

}  // namespace

namespace {

// Idle, nothing writes the setup's tables: its revision stays, so the change
// mark and the recovery copy cost a comparison and no setup text is made.
TEST_F(EverydayTest, AnIdleStationLeavesTheSetupRevisionAlone)
{
    TestWindow w(quiet());
    w.show();
    w.openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
    test::runUntil([] { return false; }, 300);  // what the open set going ends
    const std::uint64_t before = w.store().setupRevision();
    test::runUntil([] { return false; }, 1200);
    EXPECT_EQ(w.store().setupRevision(), before);
}

}  // namespace
