// The panel window on the offscreen platform, worked as an operator works it:
// real buttons and bars, the real command frame and link, and the accessibility
// names a screen reader uses to find each control.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <functional>
#include <map>
#include <memory>

#include "core/startup.h"
#include "fakes.h"
#include "link/frame.h"
#include "link/link.h"
#include "linkcalls.h"
#include "panel/panelwindow.h"
#include "panel/panelwindowstyle.h"
#include "panel/panelwindowwidgets.h"
#include "program/program.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"

using namespace scc;
using Sent = std::vector<std::string>;

namespace {

class PanelWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scc::test::ensureApplication(); }
    // useLink: the program's own panel, whose commands go through its sender
    // and link to the fake port; otherwise a panel whose commands are only
    // recorded.
    void build(bool useLink, bool showCamera = true)
    {
        st = makeStore();
        initialiseStore(*st);
        calls.reset();
        program = std::make_unique<Program>(*st, ui, controls, nullptr, std::string());
        link = &program->link();
        program->usePort(&port);
        // The link's wait counters settle on their first ticks after start-up.
        link->ackTick();
        link->ansTick();
        if (useLink) {
            panel = &program->panel();
            autoMessage = &program->autoMessage();
        } else {
            ownPanel = std::make_unique<Panel>(*st, recorder, controls);
            ownAutoMessage = std::make_unique<AutoMessage>(*st, recorder);
            panel = ownPanel.get();
            autoMessage = ownAutoMessage.get();
        }
        window = std::make_unique<PanelWindow>(*panel, *autoMessage);
        calls = std::make_unique<scc::test::LinkCalls>(*link);
        calls->written = [this](const Bytes &b) {
            window->setSendMonitor(QString::fromStdString(monitorText(b)));
        };
        if (showCamera) {
            st->EventEnable = 0;
            panel->MainDsp();
            st->EventEnable = 1;
        }
        window->resize(1100, 700);
        window->show();
    }
    void TearDown() override { window.reset(); }

    QGroupBox *frame(const QString &title, int which = 0) const
    {
        for (QGroupBox *g : window->findChildren<QGroupBox *>())
            if (g->title() == title && which-- == 0)
                return g;
        return nullptr;
    }
    static QPushButton *button(QWidget *in, const QString &caption)
    {
        if (!in)
            return nullptr;
        for (QPushButton *b : in->findChildren<QPushButton *>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    QWidget *byAccessibleName(const QString &name) const
    {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
            if (a && a->text(QAccessible::Name) == name)
                return w;
        }
        return nullptr;
    }
    static void press(QWidget *w, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // The tally lamp's face colour.
    QColor lamp() const { return window->Label15->palette().color(QPalette::Window); }
    std::vector<Bytes> ticksOut(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            link->linkTick();
            link->ackTick();
        }
        return port.writes;
    }

    std::unique_ptr<Store> st;
    test::RecordingNotifier ui;
    test::FakePort port;
    test::RecordingSink recorder;
    test::FakeControls controls;
    std::unique_ptr<Program> program;
    Link *link = nullptr;
    std::unique_ptr<scc::test::LinkCalls> calls;
    std::unique_ptr<Panel> ownPanel;
    std::unique_ptr<AutoMessage> ownAutoMessage;
    Panel *panel = nullptr;
    AutoMessage *autoMessage = nullptr;
    std::unique_ptr<PanelWindow> window;
};

TEST_F(PanelWindowTest, BarsOnPutsTheFramedCommandOnTheLine)
{
    build(true);
    QPushButton *on = button(frame("BARS"), "ON");
    ASSERT_TRUE(on);
    on->click();
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(st->MainData[kBar][1][0], " 1");
    const auto writes = ticksOut(1);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (Bytes{0x02, 0x04, 0x20, 0x08, 0x01, 0xFE, 0xD4, 0xFE}));
    EXPECT_EQ(window->Label10->text(), " 02 04 20 08 01 FE D4 FE");
}

TEST_F(PanelWindowTest, ShowingACameraWithTheGateClosedSendsNothing)
{
    build(true);
    st->ScnNo[2] = 1;
    st->MainData[kBar][2][1] = " 1";
    st->MainData[kWhite][2][1] = " 2";
    st->MainData[kMonsel][2][1] = " 4";
    st->MainData[kAMblk][2][1] = " 12";
    st->MainData[kARGain][2][1] = "-5";
    st->FormCtlMonitor[0] = 1;
    button(frame("CAMERA SELECT"), "2")->click();
    EXPECT_EQ(st->CamNo, 2);
    // The handlers ran: the panel shows camera 2.
    EXPECT_TRUE(button(frame("BARS"), "ON")->isChecked());
    EXPECT_TRUE(button(frame("WHT BAL"), "AUTO")->isChecked());
    EXPECT_TRUE(button(frame("MONITOR SEL"), "B")->isChecked());
    EXPECT_EQ(window->VrMblk->value(), 12);
    EXPECT_EQ(window->Label3->text(), "12");
    EXPECT_EQ(window->Label6->text(), "-5");
    EXPECT_TRUE(frame("MONITOR SEL")->isVisible());
    EXPECT_TRUE(ticksOut(5).empty());
    EXPECT_EQ(link->SendCnt(), 0);
}

TEST_F(PanelWindowTest, DraggingALevelBarSendsOneCommand)
{
    build(false);
    QScrollBar *bar = window->VrMblk;
    bar->setSliderDown(true);
    for (int v = 1; v <= 30; ++v)
        bar->setSliderPosition(v);
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_EQ(window->Label3->text(), "0");
    bar->setSliderDown(false);
    EXPECT_EQ(recorder.sent, Sent{"302B1E00"});
    EXPECT_EQ(window->Label3->text(), "30");
    EXPECT_EQ(st->MainData[kAMblk][1][0], " 30");
    // Arrow and page steps count at once.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(recorder.sent, (Sent{"302B1E00", "302B1F00", "302B0F00"}));
}

TEST_F(PanelWindowTest, LevelBarArrowsAndKeysMoveTheThumbTheWayTheyPoint)
{
    build(false);
    QScrollBar *bar = window->VrMblk;
    auto thumbTop = [bar] { return test::scrollBarPart(bar, QStyle::SC_ScrollBarSlider).top(); };
    auto click = [bar](int y) {
        const QPointF at(bar->width() / 2.0, y);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, bar->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        }
    };
    auto key = [bar](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    struct Case {
        const char *what;
        std::function<void()> act;
        bool towardsTop;
    };
    // clang-format off
    const Case cases[] = {
        {"top arrow", [&] { click(2); }, true},
        {"bottom arrow", [&] { click(bar->height() - 3); }, false},
        {"Up key", [&] { key(Qt::Key_Up); }, true},
        {"Down key", [&] { key(Qt::Key_Down); }, false},
        {"Page Up key", [&] { key(Qt::Key_PageUp); }, true},
        {"track above the thumb", [&] { click(thumbTop() - 4); }, true},
        {"track below the thumb", [&] { click(bar->height() - 30); }, false},
        {"wheel up with the focus", [&] {
             window->show();
             window->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
             bar->setFocus();
             const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
             QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(bar, &e);
         }, true},
    };
    // clang-format on
    for (const Case &c : cases) {
        recorder.sent.clear();
        const int before = thumbTop();
        const int levelBefore = bar->value();
        c.act();
        const int after = thumbTop();
        EXPECT_TRUE(c.towardsTop ? after < before : after > before) << c.what;
        // The high end is at the top: moving up raises the level.
        EXPECT_EQ(c.towardsTop, bar->value() > levelBefore) << c.what;
        ASSERT_EQ(recorder.sent.size(), 1u) << c.what;
        EXPECT_EQ(window->Label3->text(), QString::number(bar->value())) << c.what;
    }
}

TEST_F(PanelWindowTest, InventoryAndInitialTexts)
{
    build(false, false);
    // clang-format off
    struct { const char *group; QStringList captions; } groups[] = {
        {"WHT BAL", {"PRESET", "MEMORY", "AUTO"}},
        {"SHUTTER", {"OFF", "ON"}},
        {"BARS", {"OFF", "ON"}},
        {"MONITOR SEL", {"R", "G", "B", "ENCR"}},
        {"AUTO", {"WHITE", "BLACK"}},
        {"TALLY/CALL", {"CALL"}},
        {"SCENE FILE", {"1", "2", "3", "4", "STORE", "CLEAR", "PRESET"}},
        {"CAMERA SELECT", {"GROUP", "1", "2", "3", "4", "5", "6", "7", "8", "COPY"}},
    };
    // clang-format on
    for (const auto &g : groups)
        for (const QString &caption : g.captions)
            EXPECT_TRUE(button(frame(g.group), caption)) << g.group << " " << caption.toStdString();
    EXPECT_TRUE(button(frame("GAIN", 0), "MID"));
    EXPECT_TRUE(button(frame("IRIS", 0), "REMOTE"));
    EXPECT_TRUE(button(frame("DTL", 0), "OFF"));
    for (const char *title : {"IRIS", "M.BLK", "DTL", "GAIN", "BLACK", "FILTER"})
        EXPECT_TRUE(frame(title)) << title;
    for (const char *caption : {"FUNC", "LENS", "1Page to CAM"})
        EXPECT_TRUE(button(window.get(), caption)) << caption;

    EXPECT_EQ(window->OptMonsel->id(button(frame("MONITOR SEL"), "ENCR")), 16);
    EXPECT_EQ(window->OptMonsel->id(button(frame("MONITOR SEL"), "B")), 4);
    for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        EXPECT_EQ(bar->minimum(), -128);
        EXPECT_EQ(bar->maximum(), 127);
        EXPECT_EQ(bar->singleStep(), 1);
        EXPECT_EQ(bar->pageStep(), 16);
        EXPECT_FALSE(bar->hasTracking());
    }
    EXPECT_EQ(window->findChildren<QScrollBar *>().size(), 7);
    EXPECT_EQ(window->Label1[0]->text(), "0dB");
    EXPECT_EQ(window->Label1[1]->text(), "9dB");
    EXPECT_EQ(window->Label1[2]->text(), "18dB");
    EXPECT_EQ(window->Label16->text(), "un-known");
    EXPECT_EQ(window->Label10->text(), "Send Data");
    EXPECT_EQ(window->Label11->text(), "Recieve Data");
    for (QLabel *box : {window->Label2, window->Label3, window->Label4, window->Label5,
                        window->Label6, window->Label7, window->Label8})
        EXPECT_EQ(box->text(), "0");
    EXPECT_TRUE(window->Label15->text().isEmpty());
    // Slot 0 has no optional groups.
    panel->MainFormSet();
    EXPECT_FALSE(frame("MONITOR SEL")->isVisible());
    EXPECT_FALSE(frame("FILTER")->isVisible());
    EXPECT_FALSE(frame("TALLY/CALL")->isVisible());
}

TEST_F(PanelWindowTest, ValueTextChangesDoNotLayTheWindowOutAgain)
{
    build(false);
    for (int i = 0; i < 3; ++i)  // the window settles after it was shown
        QApplication::processEvents();
    // Every layout request of a widget between the labels and the window.
    struct LayoutRequests : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } requests;
    for (QWidget *w : {window->Label10->parentWidget(), window->Label3->parentWidget()})
        for (; w; w = w->parentWidget())
            w->installEventFilter(&requests);
    const QSize size = window->Label10->size();
    const QSize boxSize = window->Label3->size();
    for (int i = 0; i < 20; ++i) {
        const QString text = QString(" %1").arg(i, 2, 16, QChar('0')).repeated(1 + i % 12);
        window->setSendMonitor(text);
        window->setReceiveMonitor(text + text);
        window->showLevelBox(LevelBar::Mblk, std::to_string(i * 13 - 128));
        QApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(window->Label10->size(), size);
    EXPECT_EQ(window->Label3->size(), boxSize);
    // A whole addressed packet fits, and the widest level.
    const QString packet = " 01 20 20 35 02 04 20 08 01 FE D4 FE";
    EXPECT_GE(window->Label10->contentsRect().width(),
              window->Label10->fontMetrics().horizontalAdvance(packet));
    EXPECT_GE(window->Label3->contentsRect().width(),
              window->Label3->fontMetrics().horizontalAdvance("-128"));
}

TEST_F(PanelWindowTest, MonitorsDrawTheirTextAsALabelWould)
{
    build(false);
    QLabel *monitor = window->Label10;
    QLabel plain;
    plain.setFont(monitor->font());
    plain.setPalette(monitor->palette());
    plain.setAutoFillBackground(true);
    plain.setFrameShape(monitor->frameShape());
    plain.setFrameShadow(monitor->frameShadow());
    plain.setContentsMargins(monitor->contentsMargins());
    plain.setFixedSize(monitor->size());
    for (const QString &text : {QString(" 02 04 20 08 01 FE D4 FE"), QString(" 06"),
                                QString(" 0A").repeated(20), QString("Send Data")}) {
        window->setSendMonitor(text);
        plain.setText(text);
        EXPECT_EQ(monitor->grab().toImage(), plain.grab().toImage()) << text.toStdString();
    }
}

// A monitor given the next packet repaints the characters that changed, not
// its whole face; what the window shows then (the backing store, as the
// offscreen platform hands it out) is what a whole repaint draws. Packets of
// another length, a caption after a packet and back, and the same text again.
TEST_F(PanelWindowTest, AMonitorRepaintsOnlyTheCharactersThatChanged)
{
    build(false);
    QLabel *monitor = window->Label10;
    struct Paints : QObject {
        QRegion region;
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                region += static_cast<QPaintEvent *>(event)->region();
                ++count;
            }
            return false;
        }
    } paints;
    monitor->installEventFilter(&paints);
    auto shown = [&] {
        const QPoint at = monitor->mapTo(window.get(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(window->winId(), at.x(), at.y(), monitor->width(), monitor->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const struct {
        const char *text;
        int changed;  // characters that draw otherwise; -1: the whole face
    } steps[] = {
        {" 02 02 23 10 CA FF", -1},  // after the caption: all of it
        {" 02 02 23 12 C8 FF", 2},
        {" 02 02 23 12 C8 FF", 0},  // the same again: nothing
        {" 02 02 2B 12 C0 FF", 2},
        {" 06", 11},  // shorter: the rest is cleared
        {" 02 04 20 08 01 FE D4 FE", 15},
        {"Send Data", -1},
        {" 06", -1},
    };
    const int advance = monitor->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int height = monitor->contentsRect().height();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        paints.region = QRegion();
        paints.count = 0;
        window->setSendMonitor(step.text);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(monitor->text(), step.text);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(monitor)->text(QAccessible::Name),
                  step.text);
        if (step.changed == 0) {
            EXPECT_EQ(paints.count, 0);
            continue;
        }
        if (step.changed < 0) {
            EXPECT_EQ(paints.region, QRegion(monitor->contentsRect()));
        } else {
            // Where those characters draw: within their cells and a pixel.
            int area = 0;
            for (const QRect &r : paints.region)
                area += r.width() * r.height();
            EXPECT_GT(area, 0);
            EXPECT_LE(area, step.changed * (advance + 3) * height);
        }
        EXPECT_EQ(shown(), monitor->grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(PanelWindowTest, LevelBarsDrawAsTheApplicationsStyleWould)
{
    // The panel's style keeps a level bar's groove as Fusion draws it, drawn in
    // bands; bars shorter and taller than a band, at either end and between,
    // enabled or not, look as the plain style draws them.
    build(false);
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the kept groove is Fusion's";
    EXPECT_NE(window->VrIris->style(), QApplication::style());
    LevelScrollBar styled, plain;
    setPanelStyle(&styled);
    for (LevelScrollBar *b : {&styled, &plain}) {
        b->setRange(kLevelMin, kLevelMax);
        b->setPageStep(window->VrIris->pageStep());
    }
    for (int height : {40, 130, 470}) {
        for (int value : {0, kLevelMax, kLevelMin, 40}) {
            for (bool enabled : {true, false}) {
                for (LevelScrollBar *b : {&styled, &plain}) {
                    b->setFixedSize(22, height);
                    b->setValue(value);
                    b->setEnabled(enabled);
                }
                EXPECT_EQ(styled.grab().toImage(), plain.grab().toImage())
                    << height << " " << value << " " << enabled;
            }
        }
    }
}

TEST_F(PanelWindowTest, GroupFramesDrawAsTheApplicationsStyleWould)
{
    // The panel's style puts a group's frame together from pieces the plain
    // style drew once; the plain style's edge lines change by a shade with
    // the length they are stretched to (a width of 98, a frame 35 or 38 high
    // here), so each length is found out. Groups too small for the pieces,
    // wide, tall and as large as the panel's, with a title and without,
    // enabled or not, look as the plain style draws them.
    build(false);
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the panel's frame is Fusion's";
    EXPECT_NE(window->Frame14->style(), QApplication::style());
    QGroupBox styled, plain;
    setPanelStyle(&styled);
    for (const QSize size :
         {QSize(40, 30), QSize(63, 70), QSize(64, 70), QSize(98, 100), QSize(237, 41),
          QSize(237, 55), QSize(237, 61), QSize(80, 526), QSize(1084, 101)}) {
        for (const char *title : {"GAIN", ""}) {
            for (bool enabled : {true, false}) {
                for (QGroupBox *g : {&styled, &plain}) {
                    g->setTitle(title);
                    g->setFixedSize(size);
                    g->setEnabled(enabled);
                }
                EXPECT_EQ(styled.grab().toImage(), plain.grab().toImage())
                    << size.width() << "x" << size.height() << " '" << title << "' " << enabled;
            }
        }
    }
}

TEST_F(PanelWindowTest, ButtonFacesDrawAsWhenDrawnOneByOne)
{
    // In a group whose frame is drawn from pieces the buttons' faces are
    // drawn once for each height, look and colour, wide, and put together
    // for each width from their ends and middle; in a group of the plain
    // style each is drawn on its own. Toggles off, on and disabled, camera
    // buttons grey and selected, two alike and one several middles wide,
    // painted twice (the second time from the kept faces), look the same.
    build(false);
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "the panel's frame is Fusion's";
    QGroupBox styled("GAIN"), plain("GAIN");
    setPanelStyle(&styled);
    for (QGroupBox *g : {&styled, &plain}) {
        auto *grid = new QGridLayout(g);
        auto button = [g, grid](const char *look, int row, int column, bool on, bool enabled,
                                const QColor &face, int span = 1) {
            auto *b = new QPushButton(on ? "ON" : "OFF", g);
            b->setCheckable(true);
            b->setChecked(on);
            b->setEnabled(enabled);
            b->setProperty(kFace, face);
            setLook(b, look);
            grid->addWidget(b, row, column, 1, span);
        };
        button("toggle", 0, 0, false, true, QColor());
        button("toggle", 0, 1, true, true, QColor());
        button("toggle", 0, 2, false, false, QColor());
        button("colour", 1, 0, false, true, QColor(0xc0, 0xc0, 0xc0));
        button("colour", 1, 1, false, true, QColor(0xc0, 0xc0, 0xc0));
        button("colour", 1, 2, true, true, QColor(0x00, 0xc8, 0xc8));
        button("toggle", 2, 0, true, true, QColor(), 3);
        g->setFixedSize(300, 130);
    }
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(styled.grab().toImage(), plain.grab().toImage()) << round;
}

TEST_F(PanelWindowTest, CentreMarksShowTheirLinesAtTheBarsMiddle)
{
    // A mark fills the pixels its lines cover, found once for each size:
    // marks beside short and tall bars, and a second one of a size already
    // seen, leave the pixels the lines drawn directly leave.
    for (int height : {40, 161, 161, 470}) {
        QWidget column;
        auto *row = new QHBoxLayout(&column);
        row->setContentsMargins(0, 0, 0, 0);
        auto *bar = new LevelScrollBar(&column);
        bar->setFixedSize(22, height);
        auto *mark = new CentreMark(bar, &column);
        row->addWidget(bar);
        row->addWidget(mark);
        column.show();
        QApplication::processEvents();
        QImage direct(mark->size(), QImage::Format_ARGB32_Premultiplied);
        direct.fill(mark->palette().color(QPalette::Window));
        {
            QPainter p(&direct);
            const int middle = bar->geometry().center().y() - mark->geometry().top();
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.drawLine(0, middle, mark->width(), middle);
            p.setPen(QPen(QColor(120, 120, 120), 1));
            p.drawLine(mark->width() / 2, 4, mark->width() / 2, mark->height() - 4);
        }
        EXPECT_EQ(mark->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  direct)
            << height;
    }
}

TEST_F(PanelWindowTest, AMonitorsTextIsCopiedFromItsMenu)
{
    build(false);
    window->setReceiveMonitor(" 02 04 20 08 01 FE D4 FE");
    ASSERT_EQ(window->Label11->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(window->Label11->actions().size(), 1);
    QGuiApplication::clipboard()->clear();
    window->Label11->actions().front()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), " 02 04 20 08 01 FE D4 FE");
}

TEST_F(PanelWindowTest, TheSameValueAgainRepaintsNothing)
{
    build(false);
    window->showLevelBox(LevelBar::Mblk, "12");
    window->showFilterText("5600K");
    window->showTallyColour(kTallyColour);
    window->setSendMonitor(" 02 04");
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    struct Paints : QObject {
        std::map<QObject *, int> count;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            count[watched] += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    for (QLabel *l : {window->Label3, window->Label16, window->Label15, window->Label10})
        l->installEventFilter(&paints);
    window->showLevelBox(LevelBar::Mblk, "12");
    window->showFilterText("5600K");
    window->showTallyColour(kTallyColour);
    window->setSendMonitor(" 02 04");
    QApplication::processEvents();
    for (QLabel *l : {window->Label3, window->Label16, window->Label15, window->Label10})
        EXPECT_EQ(paints.count[l], 0) << l->objectName().toStdString();
    // A new value repaints its own label only.
    window->showLevelBox(LevelBar::Mblk, "13");
    QApplication::processEvents();
    EXPECT_GE(paints.count[window->Label3], 1);
    for (QLabel *l : {window->Label16, window->Label15, window->Label10})
        EXPECT_EQ(paints.count[l], 0) << l->objectName().toStdString();
    EXPECT_EQ(window->Label3->text(), "13");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->Label3)->text(QAccessible::Name), "13");
}

TEST_F(PanelWindowTest, ControlsAreFoundAndWorkedByTheirAccessibleNames)
{
    build(false);
    for (const char *name :
         {"M.BLK level", "IRIS level", "DTL level", "R GAIN level", "B GAIN level", "R BLACK level",
          "B BLACK level", "Gain step up", "Gain step down", "Filter position up",
          "Filter position down", "Tally lamp", "Open setup file", "Save setup file",
          "Read all from camera", "Send all to camera"})
        EXPECT_TRUE(byAccessibleName(name)) << name;
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(window->Label3);
    EXPECT_EQ(box->text(QAccessible::Name), "0");
    EXPECT_EQ(box->text(QAccessible::Description), "M.BLK level value");

    // Step the LOW gain down through the accessibility action of the arrow.
    st->MainData[kGain][1][0] = " 0";
    QAccessibleInterface *down =
        QAccessible::queryAccessibleInterface(byAccessibleName("Gain step down"));
    ASSERT_TRUE(down && down->actionInterface());
    down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(recorder.sent, Sent{"20014080"});
    EXPECT_EQ(window->Label1[0]->text(), "-3dB");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->Label1[0])->text(QAccessible::Name),
              "-3dB");
}

TEST_F(PanelWindowTest, CallHeldAndFilterPulse)
{
    build(false);
    st->FormCtlTally[0] = 1;
    st->FormCtlFilter[0] = 2;
    panel->MainFormSet();
    EXPECT_TRUE(frame("TALLY/CALL")->isVisible());
    press(window->Command9, QEvent::MouseButtonPress);
    EXPECT_EQ(recorder.sent, Sent{"200304FB"});
    EXPECT_EQ(lamp(), QColor(255, 0, 0));
    press(window->Command9, QEvent::MouseButtonRelease);
    EXPECT_EQ(recorder.sent, (Sent{"200304FB", "200300FB"}));
    EXPECT_EQ(lamp(), QColor(192, 192, 192));
    // Any mouse button holds CALL.
    recorder.sent.clear();
    press(window->Command9, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(lamp(), QColor(255, 0, 0));
    press(window->Command9, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(recorder.sent, (Sent{"200304FB", "200300FB"}));
    EXPECT_EQ(lamp(), QColor(192, 192, 192));

    recorder.sent.clear();
    window->SpinButton2->up->click();
    EXPECT_EQ(recorder.sent, Sent{"201401FE"});
    EXPECT_TRUE(window->timer4().isActive());
    QMetaObject::invokeMethod(&window->timer4(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(recorder.sent, (Sent{"201401FE", "201400FE"}));
    EXPECT_FALSE(window->timer4().isActive());
}

TEST_F(PanelWindowTest, RepliesMoveThePanelWithoutEchoing)
{
    build(true);
    Dispatcher dispatcher(*st, *panel, *autoMessage);
    auto reply = [](std::initializer_list<std::uint8_t> data) { return test::replyFrame(data); };
    for (const Bytes &p : {reply({0x22, 0x05, 0x01}), reply({0x22, 0x04, 0x01}),
                           reply({0x32, 0x2E, 0xF9}), reply({0x22, 0x0F, 0x08})})
        dispatcher.RecCmd(p, static_cast<int>(p.size()));
    EXPECT_TRUE(button(frame("SHUTTER"), "ON")->isChecked());
    EXPECT_TRUE(button(frame("IRIS"), "REMOTE")->isChecked());
    EXPECT_EQ(window->VrIris->value(), -7);
    EXPECT_EQ(window->Label2->text(), "-7");
    // Monitor 8 has no button: stored, selection unchanged.
    EXPECT_EQ(st->MainData[kMonsel][1][0], " 8");
    EXPECT_TRUE(button(frame("MONITOR SEL"), "ENCR")->isChecked());
    EXPECT_EQ(st->EventEnable, 1);
    EXPECT_TRUE(ticksOut(3).empty());
}

}  // namespace

namespace {

// The camera and scene buttons take the colour the panel gives them, drawn
// (the selected one lit, the others grey), also after the selection moves.
TEST_F(PanelWindowTest, CameraAndSceneButtonsAreDrawnInTheirColours)
{
    build(false);
    auto face = [](QAbstractButton *b) {
        const QImage image = b->grab().toImage();
        return image.pixelColor(image.width() / 2, 4 * image.height() / 5);
    };
    const QColor lit(kSelectColour.r, kSelectColour.g, kSelectColour.b);
    const QColor grey(kGreyColour.r, kGreyColour.g, kGreyColour.b);
    window->Option9->button(3)->click();
    EXPECT_EQ(face(window->Option9->button(3)), lit);
    EXPECT_EQ(face(window->Option9->button(1)), grey);
    window->Option9->button(1)->click();
    EXPECT_EQ(face(window->Option9->button(1)), lit);
    EXPECT_EQ(face(window->Option9->button(3)), grey);
    window->Option7->button(2)->click();
    EXPECT_EQ(face(window->Option7->button(2)), lit);
    EXPECT_EQ(face(window->Option7->button(1)), grey);
    // A colour of its own (neither of the two usual ones) is drawn as well.
    window->showCameraColour(5, Rgb{200, 40, 40});
    EXPECT_EQ(face(window->Option9->button(5)), QColor(200, 40, 40));
}

}  // namespace
