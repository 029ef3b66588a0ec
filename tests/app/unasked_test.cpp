// Nothing reaches a camera that the operator did not ask for, worked through
// the real main window on the demo line: a press ends with the box that opens
// over it, a port that cannot be opened drops what waits, a filter step pulse
// ends on the camera it started on, and a time-out's discard choice names what
// it would discard.
#include <gtest/gtest.h>

#include "boxes.h"
#include "portmenu.h"
#include "qtapp.h"

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include "testwindow.h"
#include "funcmenu/functionwindow.h"
#include "link/frame.h"
#include "link/link.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "core/store.h"
#include "sim/simport.h"
#include "support/linetimers.h"

using namespace scc;
using scc::test::BoxClicker;
using scc::test::demoWindow;
using scc::test::runUntil;

namespace {

class UnaskedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }
};

SimLine &simLine(TestWindow &w)
{
    auto *sim = dynamic_cast<SimulatedPort *>(w.link().port());
    EXPECT_NE(sim, nullptr);
    return sim->line();
}

// Lets real time pass with the event loop running, so that any auto-repeat
// still alive would fire.
void idle(int ms)
{
    runUntil([] { return false; }, ms);
}

QPoint topArrow(QScrollBar *bar)
{
    return test::scrollBarPart(bar, QStyle::SC_ScrollBarSubLine).center();
}

// A level bar arrow and a function item arrow, each held down by a real press
// while the command it sends meets "No Camera ID": one box, one step, and
// nothing steps or sends afterwards, neither with the button still held nor
// when its release finally comes. Qt's own auto-repeat is what is checked, so
// real time passes; each control is a test of its own, run side by side.
struct HeldControl {
    const char *name;
    std::function<QWidget *(TestWindow &)> widget;
    std::function<QPoint(QWidget *)> where;
    std::function<std::string(TestWindow &)> value;
};

// clang-format off
const HeldControl heldControls[] = {
    {"LevelBarUpArrow",
     [](TestWindow &w) -> QWidget * { return w.panelWindow().VrMblk; },
     [](QWidget *bar) { return topArrow(static_cast<QScrollBar *>(bar)); },
     [](TestWindow &w) { return std::to_string(w.panelWindow().VrMblk->value()); }},
    {"FunctionItemUpArrow",
     [](TestWindow &w) -> QWidget * {
         w.panelWindow().Command5->click();  // FUNC
         FunctionWindow &menu = w.functionWindow();
         menu.List1()->setCurrentRow(0);
         return menu.SpinButton1(1)->upButton();
     },
     [](QWidget *b) { return b->rect().center(); },
     [](TestWindow &w) { return w.functionWindow().Label5(1)->text().toStdString(); }},
};
// clang-format on

class HeldPress : public UnaskedTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeldPress, EndsWithTheBoxThatOpensOverIt)
{
    const HeldControl &c = heldControls[GetParam()];
    auto w = demoWindow(false);
    BoxClicker clicker("OK");
    QWidget *target = c.widget(*w);
    ASSERT_TRUE(target->isVisible());
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    const long sentBefore = w->link().counters().sent;
    w->store().CamInfo[1][1].clear();  // camera 1 loses its ID: every command is refused
    const std::string before = c.value(*w);

    QTest::mousePress(target, Qt::LeftButton, {}, c.where(target));
    // The repeat of a held button starts after its delay; what it would
    // do has had ample time to happen by then.
    idle(1500);
    EXPECT_EQ(clicker.texts.join(" | ").toStdString(), "No Camera ID");
    const std::string after = c.value(*w);
    EXPECT_NE(after, before) << "the press took its one step";
    QTest::mouseRelease(target, Qt::LeftButton, {}, c.where(target));
    idle(300);

    EXPECT_EQ(c.value(*w), after) << "no step after the box";
    EXPECT_EQ(clicker.texts.size(), 1) << clicker.texts.join(" | ").toStdString();
    w->store().CamInfo[1][1] = "1";  // with the ID back nothing is pending either
    idle(700);
    EXPECT_EQ(w->link().counters().sent, sentBefore);
    EXPECT_EQ(c.value(*w), after);
}

INSTANTIATE_TEST_SUITE_P(UnaskedTest, HeldPress, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(heldControls[info.param].name);
                         });

// CALL is held while pressed: a box that opens while it is held (here the
// answer time-out of another command) ends the press, and with it the call.
TEST_F(UnaskedTest, AHeldCallEndsWithTheBoxThatOpensOverIt)
{
    auto w = demoWindow(false);
    BoxClicker clicker("OK");
    QPushButton *call = w->panelWindow().Command9;
    ASSERT_TRUE(call->isVisible());
    QTest::mousePress(call, Qt::LeftButton, {}, call->rect().center());
    ASSERT_EQ(w->store().CallOn, 1);
    QTimer::singleShot(50, w.get(), [&] {
        w->station().router().message(Icon::Exclamation, "No Answer from Camera", {});
    });
    ASSERT_TRUE(runUntil([&] { return clicker.texts.size() == 1; }));
    EXPECT_EQ(w->store().CallOn, 0);
    EXPECT_FALSE(call->isDown());
    QTest::mouseRelease(call, Qt::LeftButton, {}, call->rect().center());
    EXPECT_EQ(w->store().CallOn, 0);
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    EXPECT_EQ(simLine(*w).camera(0).mode(0x03) & 0x04, 0) << "the call is off at the camera";
}

// Everything a simulated camera holds, to tell whether it got anything.
std::vector<int> registers(SimCamera &camera)
{
    std::vector<int> all;
    for (int reg = 0; reg < 256; ++reg)
        all.insert(all.end(), {camera.mode(reg), camera.analog(reg), camera.extAnalog(reg)});
    return all;
}

bool lineIdle(TestWindow &w)
{
    return runUntil([&] { return w.link().SendCnt() == 0 && w.link().AckTimer() == -1; });
}

// A press belongs to the camera it started on. A level bar's arrow and a
// function item's arrow of camera 1, held by a real press, while the camera key
// Ctrl+3, a click on camera 3 with the other hand or the scene key Alt+2
// changes what they act on: the press ends there. What it sent before stays on
// camera 1, nothing of it reaches camera 3 or steps over the recalled scene,
// neither while the button is still held nor when its release comes.
TEST_F(UnaskedTest, APressEndsWhenItsCameraOrSceneChanges)
{
    struct Change {
        const char *name;
        int camera;  // selected after the change
        std::function<void(TestWindow &)> make;
    };
    // The keys go to the window that has the focus, the main window or the
    // Function window.
    // clang-format off
    const std::vector<Change> changes = {
        {"camera key", 3,
         [](TestWindow &) { QTest::keyClick(QApplication::activeWindow(), Qt::Key_3, Qt::ControlModifier); }},
        {"camera 3 clicked with the other hand", 3,
         [](TestWindow &w) { QTest::mouseClick(w.panelWindow().Option9->button(3), Qt::LeftButton); }},
        {"scene key", 1,
         [](TestWindow &) { QTest::keyClick(QApplication::activeWindow(), Qt::Key_2, Qt::AltModifier); }},
    };
    // clang-format on
    for (const HeldControl &c : heldControls) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(c.name) + ", " + change.name);
            auto w = demoWindow(true);
            SimLine &line = simLine(*w);
            w->store().MainData[kAMblk][1][2] = " 40";  // scene 2 differs from scene 1
            QWidget *target = c.widget(*w);
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            target->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(target->window()));
            ASSERT_TRUE(target->isVisible());
            ASSERT_TRUE(lineIdle(*w));
            const std::vector<int> cam3Before = registers(line.camera(2));
            const long sentBefore = w->link().counters().sent;

            QTest::mousePress(target, Qt::LeftButton, {}, c.where(target));
            idle(700);  // into the repeat
            ASSERT_TRUE(lineIdle(*w));
            EXPECT_GT(w->link().counters().sent, sentBefore) << "the press stepped camera 1";
            change.make(*w);
            ASSERT_EQ(w->store().CamNo, change.camera);
            ASSERT_TRUE(lineIdle(*w));
            const std::string shown = c.value(*w);
            const std::vector<int> cam1 = registers(line.camera(0));
            const std::vector<int> cam3 = registers(line.camera(2));
            if (change.camera == 3) {
                EXPECT_EQ(cam3, cam3Before) << "selecting a camera sends nothing";
            }

            idle(700);
            QTest::mouseRelease(target, Qt::LeftButton, {}, c.where(target));
            idle(200);
            ASSERT_TRUE(lineIdle(*w));
            EXPECT_EQ(c.value(*w), shown) << "no step after the change";
            EXPECT_EQ(registers(line.camera(0)), cam1);
            EXPECT_EQ(registers(line.camera(2)), cam3);
            EXPECT_TRUE(w->messages().empty()) << w->messages().front();
        }
    }
}

// CALL held on camera 1 while the camera key selects another camera, one with
// TALLY/CALL and one without: the call goes off at camera 1, the camera now
// selected gets nothing, and the release later sends nothing more.
TEST_F(UnaskedTest, AHeldCallGoesOffAtItsCameraWhenAnotherIsSelected)
{
    for (int other : {3, 6}) {
        SCOPED_TRACE(other);
        auto w = demoWindow(true);
        SimLine &line = simLine(*w);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QPushButton *call = w->panelWindow().Command9;
        ASSERT_TRUE(call->isVisible());
        ASSERT_TRUE(lineIdle(*w));
        const std::vector<int> otherBefore = registers(line.camera(other - 1));
        QTest::mousePress(call, Qt::LeftButton, {}, call->rect().center());
        ASSERT_TRUE(lineIdle(*w));
        ASSERT_EQ(line.camera(0).mode(0x03) & 0x04, 0x04) << "the call is on at camera 1";

        QTest::keyClick(w.get(), Qt::Key(Qt::Key_0 + other), Qt::ControlModifier);
        ASSERT_EQ(w->store().CamNo, other);
        EXPECT_EQ(w->store().CallOn, 0);
        EXPECT_FALSE(call->isDown());
        QTest::mouseRelease(call, Qt::LeftButton, {}, call->rect().center());
        ASSERT_TRUE(lineIdle(*w));
        EXPECT_EQ(line.camera(0).mode(0x03) & 0x04, 0) << "the call is off at camera 1";
        EXPECT_EQ(registers(line.camera(other - 1)), otherBefore);
        EXPECT_EQ(w->panel().tallyColour(), kGreyColour);
        EXPECT_TRUE(w->messages().empty()) << w->messages().front();
    }
}

// Commands wait when another port is chosen that cannot be opened: they are
// dropped and said in the one box, with no "No Acknowledge" for packets that
// were never written; the device stays in the Serial Port menu.
TEST_F(UnaskedTest, APortThatCannotBeOpenedDropsWhatWaitsInItsOneBox)
{
    test::LineTimers line;
    auto w = demoWindow(true, &line);
    ASSERT_TRUE(line.run([&] { return w->link().SendCnt() == 0; }, 4000));
    for (int i = 0; i < 5; ++i)
        w->panelWindow().VrMblk->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_GE(w->link().SendCnt(), 5);
    const int waiting = w->link().SendCnt();
    w->choosePort("/dev/scc-no-such-port-a");
    EXPECT_EQ(w->link().SendCnt(), 0);
    // Without a port nothing can come: the line's clock need not wait.
    line.setSkip([&] { return !w->portOpen(); });
    line.run([] { return false; }, 1500);
    ASSERT_EQ(w->messages().size(), 1u);
    EXPECT_NE(w->messages()[0].find("could not be opened"), std::string::npos);
    EXPECT_NE(w->messageDetails()[0].find("The " + std::to_string(waiting) +
                                          " commands waiting were dropped."),
              std::string::npos);

    // Every device chosen in this run can be chosen again, not only the last.
    w->choosePort("/dev/scc-no-such-port-b");
    w->choosePort("demo");
    emit w->SerialPortMenu->aboutToShow();
    QStringList captions;
    for (QAction *a : w->SerialPortMenu->actions())
        captions << a->text();
    EXPECT_TRUE(captions.contains("/dev/scc-no-such-port-a"));
    EXPECT_TRUE(captions.contains("/dev/scc-no-such-port-b"));
}

// A filter step pulse (a scheme-2 filter) on camera 3, and camera 4 selected
// before its 500 ms are over: the end of the pulse goes to camera 3.
TEST_F(UnaskedTest, AFilterPulseEndsOnTheCameraItStartedOn)
{
    auto w = demoWindow(true);
    PanelWindow &panel = w->panelWindow();
    SimLine &line = simLine(*w);
    line.camera(3).setMode(0x14, 0x01);  // camera 4's pulse line, high before the test
    panel.Option9->button(3)->click();
    ASSERT_EQ(w->store().FormCtlFilter[w->store().slot()], 2);
    ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
    panel.SpinButton2->up->click();
    panel.Option9->button(4)->click();
    ASSERT_TRUE(runUntil([&] {
        return !panel.timer4().isActive() && w->link().SendCnt() == 0 &&
               w->link().counters().acks >= 2;
    }));
    EXPECT_EQ(line.camera(2).mode(0x14) & 0x01, 0) << "camera 3's pulse ended";
    EXPECT_EQ(line.camera(3).mode(0x14) & 0x01, 1) << "camera 4 got nothing";
    EXPECT_TRUE(w->messages().empty());

    // Without a camera ID, the click and the end of its pulse are one action:
    // one "No Camera ID".
    w->store().CamInfo[4][1].clear();
    panel.SpinButton2->up->click();
    ASSERT_TRUE(runUntil([&] { return !panel.timer4().isActive(); }));
    idle(100);
    EXPECT_EQ(w->messages(), std::vector<std::string>{"No Camera ID"});
}

// "No Acknowledge" on a silent line with commands waiting: the discard choice
// counts what waits while the box is open, and discards all of it.
TEST_F(UnaskedTest, TheDiscardChoiceCountsWhatWaitsWhenItIsTaken)
{
    test::LineTimers line;
    auto w = demoWindow(false, &line);
    ASSERT_TRUE(line.run([&] { return w->link().SendCnt() == 0; }, 4000));
    simLine(*w).faults().silent = true;
    // The cameras are silent: no answer can come, so the acknowledge wait
    // runs out on the line's clock, not in a real second.
    line.setSkip([] { return true; });
    for (int i = 0; i < 3; ++i)
        w->panelWindow().VrMblk->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(w->link().SendCnt(), 3);

    QString caption;
    QTimer operatorOfTest;
    int phase = 0;
    QObject::connect(&operatorOfTest, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (phase == 0) {  // more is queued while the box is open
            Bytes packet;
            ASSERT_EQ(framePacket(w->store(), "2301", packet), FrameResult::Ok);
            for (int i = 0; i < 4; ++i)
                w->link().append(packet, 1);
        }
        if (++phase < 30)
            return;
        for (QAbstractButton *b : box->buttons())
            if (b->text().startsWith("Discard")) {
                caption = b->text();
                b->click();
            }
    });
    operatorOfTest.start(10);
    ASSERT_TRUE(line.run([&] { return !caption.isEmpty(); }, 5000));
    EXPECT_EQ(caption, "Discard the 6 waiting commands");
    EXPECT_EQ(w->link().SendCnt(), 0);
}

}  // namespace
