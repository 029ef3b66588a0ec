// The whole program on its built-in simulated camera line, worked through its
// windows as an operator does: give camera 1 a type, select it, switch BARS on,
// open the function menu.
#include <gtest/gtest.h>

#include "boxes.h"
#include "qtapp.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>

#include "app/linkmonitorwindow.h"
#include "testwindow.h"
#include "files/camerasetdialog.h"
#include "funcmenu/functionwindow.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "program/program.h"
#include "panel/panelwindow.h"
#include "sim/simport.h"

using namespace scc;
using scc::test::BoxClicker;
using scc::test::demoWindow;
using scc::test::runUntil;

namespace {

class DemoLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }
};

TEST_F(DemoLineTest, TypeSelectSwitchAndFunctionMenu)
{
    TestWindow::Options options;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.quietMessages = true;
    TestWindow w(options);
    w.show();
    PanelWindow &panel = w.panelWindow();
    auto *sim = dynamic_cast<SimulatedPort *>(w.link().port());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(w.portName(), "demo");

    // Camera set: camera 1 becomes an S20, whose type has tally, monitor select
    // and a filter.
    w.Camera_ID->trigger();
    CameraSetDialog &dialog = w.cameraSetDialog();
    EXPECT_TRUE(dialog.isVisible());
    dialog.Option1(1)->click();
    const auto rows = dialog.List1()->findItems("S20", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    w.cameraSet().List1_Click(dialog.List1()->row(rows[0]));
    EXPECT_EQ(panel.Label12[1]->text(), "S20");
    dialog.Command1()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(w.store().CamInfo[1][3], " 1");

    // The panel follows the type once the camera is selected again.
    EXPECT_TRUE(panel.Frame19->isHidden());
    panel.Option9->button(2)->click();
    panel.Option9->button(1)->click();
    EXPECT_EQ(w.store().CamNo, 1);
    EXPECT_FALSE(panel.Frame19->isHidden());
    EXPECT_FALSE(panel.Frame12->isHidden());
    EXPECT_FALSE(panel.Frame17->isHidden());
    ASSERT_TRUE(runUntil([&] { return w.link().SendCnt() == 0; }))
        << "selecting a camera only shows it and queues nothing";

    // BARS ON reaches the first simulated camera's register 08.
    sim->line().camera(0).setMode(0x08, 0x00);
    panel.OptBar->button(1)->click();
    EXPECT_EQ(w.store().MainData[kBar][1][0], " 1");
    EXPECT_TRUE(runUntil([&] { return (sim->line().camera(0).mode(0x08) & 0x01) != 0; }));
    EXPECT_TRUE(runUntil([&] { return w.link().SendCnt() == 0; }));
    EXPECT_EQ(panel.Label10->text(), " 02 04 20 08 01 FE D4 FE");

    // FUNC shows the one function menu window, with the type's functions.
    panel.Command5->click();
    panel.Command5->click();
    EXPECT_TRUE(w.functionWindow().isVisible());
    EXPECT_EQ(w.findChildren<FunctionWindow *>().size(), 1);
    EXPECT_GT(w.functionWindow().findChild<QListWidget *>()->count(), 0);
    EXPECT_TRUE(w.messages().empty());
}

void fire(QTimer &timer, int times = 1)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
}

TEST_F(DemoLineTest, OnASilentLineAReadAllCostsOneBoxAndOneClick)
{
    auto w = demoWindow(false);
    auto *sim = dynamic_cast<SimulatedPort *>(w->link().port());
    ASSERT_NE(sim, nullptr);
    sim->line().faults().silent = true;
    fire(w->timer2());
    fire(w->timer3());

    BoxClicker clicker("Discard");
    w->READ->trigger();
    const int queued = w->link().SendCnt();
    ASSERT_GT(queued, 30);
    fire(w->timer1());
    fire(w->timer2(), Link::kAckWait);  // the first packet's wait runs out
    EXPECT_EQ(w->link().SendCnt(), 0);
    for (int i = 0; i < 100; ++i) {
        fire(w->timer1());
        fire(w->timer2());
        fire(w->timer3());
    }
    EXPECT_EQ(clicker.texts, QStringList{"No Acknowledge"});
    EXPECT_EQ(clicker.clicks, 1);
    ASSERT_EQ(clicker.buttons.size(), 1);
    EXPECT_TRUE(
        clicker.buttons[0].contains(QString("Discard the %1 waiting commands").arg(queued - 1)));
    EXPECT_TRUE(clicker.buttons[0].contains("OK"));
}

TEST_F(DemoLineTest, AReadAllShowsLiveOnTheStatusLineAndTheLinkMonitor)
{
    auto w = demoWindow(true);
    w->LinkMonitorAction->trigger();
    LinkMonitorWindow *monitor = w->linkMonitorWindow();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_FALSE(monitor->isModal());
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));

    w->Speed[1]->trigger();  // 19200 bit/s: the read all takes half as long
    w->READ->trigger();
    const int queued = w->link().SendCnt();
    QStringList progress;
    ASSERT_TRUE(runUntil(
        [&] {
            const QString now = w->StatusProgress->text();
            if (!now.isEmpty() && progress.value(progress.size() - 1) != now)
                progress << now;
            return w->link().SendCnt() == 0 && w->link().AckTimer() == -1;
        },
        20000));
    ASSERT_TRUE(runUntil([&] { return w->StatusProgress->text().isEmpty(); }));
    ASSERT_GE(progress.size(), 3) << progress.join(" | ").toStdString();
    EXPECT_TRUE(progress[0].startsWith("Reading camera 1: ")) << progress[0].toStdString();
    EXPECT_TRUE(progress.last().endsWith(QString(" of %1").arg(queued)));
    EXPECT_EQ(w->StatusPort->text(), "demo");
    EXPECT_EQ(w->StatusMode->text(), "handshake");
    EXPECT_EQ(w->StatusWaiting->text(), "0 waiting");
    // Read by screen readers: each field's name is its text.
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(w->StatusWaiting);
    EXPECT_EQ(field->text(QAccessible::Name), "0 waiting");
    EXPECT_EQ(field->text(QAccessible::Description), "Packets waiting");

    monitor->refresh();
    const QString history = monitor->History->toPlainText();
    EXPECT_GE(history.count("  packet, camera 1"), queued);
    EXPECT_GE(history.count("  reply"), queued);
    EXPECT_TRUE(monitor->Counters->text().contains(QString("Replies %1").arg(queued)))
        << monitor->Counters->text().toStdString();
    EXPECT_TRUE(w->messages().empty());

    // Closed, it sees nothing more.
    monitor->close();
    EXPECT_FALSE(w->link().subscribed(&w->program().linkMonitor()));
}

// Fast Link on the demo line, which tells no one when its cameras answer: the
// window looks for the answers while the transfer runs, and stops once it is over.
TEST_F(DemoLineTest, AFastReadAllOnTheDemoLineGetsEveryReply)
{
    auto w = demoWindow(true);
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    w->FastLink->trigger();
    const long replies = w->link().counters().replies;
    w->READ->trigger();
    const int queued = w->link().SendCnt();
    ASSERT_GT(queued, 0);
    ASSERT_TRUE(runUntil([&] { return w->fastPollTimer().isActive(); }));
    ASSERT_TRUE(runUntil(
        [&] {
            return w->link().SendCnt() == 0 && w->link().AckTimer() == -1 &&
                   w->link().counters().replies - replies >= queued;
        },
        20000));
    EXPECT_EQ(w->link().counters().replies - replies, queued);
    EXPECT_EQ(w->link().counters().sent, w->link().counters().acks) << "nothing sent twice";
    ASSERT_TRUE(runUntil([&] { return !w->fastPollTimer().isActive(); }));
    EXPECT_TRUE(w->messages().empty());
    w->FastLink->trigger();
    EXPECT_FALSE(w->link().fastLink());
}

TEST_F(DemoLineTest, AFullQueueIsToldInABoxThatDoesNotHoldTheLine)
{
    auto w = demoWindow(false);
    runUntil([&] { return w->link().SendCnt() == 0; });
    w->READ_Click();
    const int perRead = w->link().SendCnt();
    int reads = 1;
    while (w->link().SendCnt() + perRead <= Link::kQueueSize) {
        w->READ_Click();
        ++reads;
    }
    QApplication::processEvents();
    EXPECT_EQ(w->messages(), std::vector<std::string>{}) << "all of it fitted so far";
    w->READ_Click();  // does not fit whole
    ASSERT_TRUE(runUntil([&] { return !w->messages().empty(); }));
    EXPECT_EQ(w->messages()[0], queueFullText());
    QMessageBox *box = nullptr;
    for (QMessageBox *b : w->findChildren<QMessageBox *>())
        if (b->isVisible())
            box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const int waiting = w->link().SendCnt();
    EXPECT_EQ(waiting, Link::kQueueSize);
    EXPECT_TRUE(runUntil([&] { return w->link().SendCnt() < waiting - 3; }))
        << "the queue keeps moving while the box is open";
    box->close();
    EXPECT_GT(reads, 10);
}

}  // namespace
