// The main window's status line: its fields look and sit as plain labels
// would, and a new text repaints its own field only.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPaintEvent>
#include <QStatusBar>
#include <map>
#include <string>

#include "app/mainwindowstatus.h"
#include "qtapp.h"

namespace scc {
namespace {

// The status line as plain labels that grow with their texts, added as the
// status line adds its fields.
struct PlainStatusLine {
    explicit PlainStatusLine(QStatusBar &bar)
    {
        auto field = [&bar](const char *name) {
            auto *label = new QLabel(&bar);
            label->setObjectName(name);
            label->setContentsMargins(6, 0, 6, 0);
            return label;
        };
        port = field("StatusPort");
        mode = field("StatusMode");
        waiting = field("StatusWaiting");
        progress = field("StatusProgress");
        bar.setSizeGripEnabled(false);
        bar.addPermanentWidget(port, 0);
        bar.addPermanentWidget(mode, 0);
        bar.addPermanentWidget(waiting, 0);
        bar.addPermanentWidget(progress, 1);
        QLabel *remote = field("StatusRemote");
        remote->hide();
        bar.addWidget(remote, 1);
    }
    void show(const StatusTexts &t)
    {
        port->setText(QString::fromStdString(t.port));
        mode->setText(QString::fromStdString(t.mode));
        waiting->setText(QString::fromStdString(t.waiting));
        progress->setText(QString::fromStdString(t.progress));
    }
    QLabel *port, *mode, *waiting, *progress;
};

void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// What the operator sees of the status line: the same pixels and the same
// places for each field as plain labels give, through a transfer's texts,
// with a note beside them, in a narrow window and a wide one.
TEST(StatusLineTest, ItLooksAsPlainLabelsWould)
{
    test::ensureApplication();
    for (int width : {420, 900}) {
        for (bool note : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (note ? " with a note" : ""));
            QMainWindow ours, plain;
            StatusLine line(*ours.statusBar());
            PlainStatusLine reference(*plain.statusBar());
            if (note) {
                line.showNote("No camera types here");
                auto *label = new QLabel("No camera types here", plain.statusBar());
                label->setContentsMargins(6, 0, 6, 0);
                plain.statusBar()->insertWidget(0, label, 1);
            }
            for (QMainWindow *w : {&ours, &plain}) {
                w->setCentralWidget(new QWidget);
                w->resize(width, 80);
                w->show();
            }
            const StatusTexts steps[] = {
                {"demo", "handshake", "0 waiting", ""},
                {"demo", "handshake", "255 waiting", "Reading camera 1: 1 of 256"},
                {"demo", "handshake", "254 waiting", "Reading camera 1: 2 of 256"},
                {"demo", "handshake", "98 waiting", "Reading camera 1: 158 of 256"},
                {"demo", "handshake", "9 waiting", "Reading camera 1: 247 of 256"},
                {"/dev/ttyUSB0 lost", "direct", "12 waiting", "Sending GROUP: 3 of 255"},
                {"no port", "handshake", "0 waiting", ""},
            };
            for (const StatusTexts &t : steps) {
                SCOPED_TRACE(t.waiting + " / " + t.progress);
                line.show(t);
                reference.show(t);
                if (&t == &steps[4]) {  // the desktop's font changes on the way
                    QFont larger = ours.statusBar()->font();
                    larger.setPointSizeF(larger.pointSizeF() * 1.5);
                    for (QMainWindow *w : {&ours, &plain})
                        w->statusBar()->setFont(larger);
                }
                settle();
                for (const char *name :
                     {"StatusPort", "StatusMode", "StatusWaiting", "StatusProgress"}) {
                    const QLabel *a = ours.findChild<QLabel *>(name);
                    const QLabel *b = plain.findChild<QLabel *>(name);
                    ASSERT_TRUE(a && b) << name;
                    EXPECT_EQ(a->text(), b->text()) << name;
                    EXPECT_EQ(a->mapTo(&ours, QPoint(0, 0)), b->mapTo(&plain, QPoint(0, 0)))
                        << name;
                    EXPECT_EQ(a->parentWidget()->size(), b->size()) << name << "'s place";
                }
                EXPECT_EQ(ours.statusBar()->geometry(), plain.statusBar()->geometry());
                EXPECT_EQ(ours.statusBar()->grab().toImage(), plain.statusBar()->grab().toImage());
            }
        }
    }
}

// The same texts again repaint nothing; a new text as wide as the one before
// repaints its field and lays nothing out again; a wider one moves the fields
// after it, as a label would.
TEST(StatusLineTest, ANewTextRepaintsItsFieldOnly)
{
    test::ensureApplication();
    QMainWindow w;
    w.setCentralWidget(new QWidget);
    StatusLine line(*w.statusBar());
    w.resize(700, 80);
    w.show();
    StatusTexts t{"demo", "handshake", "12 waiting", "Reading camera 1: 20 of 256"};
    line.show(t);
    settle();

    struct Events : QObject {
        std::map<QObject *, QRegion> painted;
        int layouts = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted[watched] += static_cast<QPaintEvent *>(event)->region();
            layouts += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } events;
    QApplication::instance()->installEventFilter(&events);
    auto *waiting = w.findChild<QLabel *>("StatusWaiting");
    auto *progress = w.findChild<QLabel *>("StatusProgress");
    auto *port = w.findChild<QLabel *>("StatusPort");
    ASSERT_TRUE(waiting && progress && port);

    line.show(t);
    settle();
    EXPECT_TRUE(events.painted.empty()) << "the same texts again";

    t.waiting = "13 waiting";  // the digits are as wide as each other
    ASSERT_EQ(waiting->fontMetrics().horizontalAdvance("12 waiting"),
              waiting->fontMetrics().horizontalAdvance("13 waiting"));
    line.show(t);
    settle();
    EXPECT_EQ(events.layouts, 0);
    EXPECT_FALSE(events.painted[waiting].isEmpty());
    for (const auto &[widget, region] : events.painted) {
        if (widget == waiting || region.isEmpty())
            continue;
        // What lies under the field, and nothing beside it.
        const QWidget *under = static_cast<QWidget *>(widget);
        EXPECT_TRUE(waiting->rect().contains(region.boundingRect().translated(
            under->mapTo(&w, QPoint(0, 0)) - waiting->mapTo(&w, QPoint(0, 0)))))
            << widget->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(waiting)->text(QAccessible::Name),
              "13 waiting");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(waiting)->text(QAccessible::Description),
              "Packets waiting");

    // Wider: the progress moves right, and its text is whole.
    const int before = progress->mapTo(&w, QPoint(0, 0)).x();
    t.waiting = "130 waiting";
    line.show(t);
    settle();
    EXPECT_GT(progress->mapTo(&w, QPoint(0, 0)).x(), before);
    EXPECT_EQ(waiting->width(), waiting->sizeHint().width());
    EXPECT_GE(waiting->contentsRect().width(),
              waiting->fontMetrics().horizontalAdvance("130 waiting"));
    QApplication::instance()->removeEventFilter(&events);
}

}  // namespace
}  // namespace scc
