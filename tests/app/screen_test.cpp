// The main window on the screen it is started on (the offscreen platform with a
// screen set by the test's entry): on a screen too small for the panel the
// window fits the screen and every control can be scrolled to; on a large one
// the whole panel shows without scrolling.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

#include "testwindow.h"
#include "panel/panelwindow.h"

using namespace scc;

TEST(Screen, ThePanelFitsTheScreenOrScrolls)
{
    scc::test::ensureApplication();
    TestWindow::Options o;
    o.port = "demo";
    o.quietMessages = true;
    o.typesFolder = SCC_SOURCE_DIR "/data/types";
    TestWindow w(o);
    w.store().CamInfo[1][0] = "S20";  // every optional group shown
    w.fclFiles().reload();
    w.InitSet();
    w.show();
    QApplication::processEvents();

    const QRect room = w.screen()->availableGeometry();
    SCOPED_TRACE(QString("screen %1x%2").arg(room.width()).arg(room.height()).toStdString());
    EXPECT_TRUE(room.contains(w.frameGeometry()));
    EXPECT_TRUE(w.rect().contains(w.statusBar()->geometry())) << "the status line is on the screen";
    EXPECT_TRUE(w.rect().contains(w.menuBar()->geometry()));

    auto *scroll = w.findChild<QScrollArea *>("PanelScroll");
    ASSERT_NE(scroll, nullptr);
    PanelWindow &p = w.panelWindow();
    // The panel is never squeezed below what it needs.
    const QSize need = p.minimumSizeHint();
    EXPECT_GE(p.width(), need.width());
    EXPECT_GE(p.height(), need.height());

    const bool fits =
        need.width() + 16 <= room.width() &&
        need.height() + w.menuBar()->height() + w.statusBar()->height() + 48 <= room.height();
    if (fits) {
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        EXPECT_GE(p.width(), p.sizeHint().width()) << "the whole panel as it is drawn";
        EXPECT_GE(p.height(), p.sizeHint().height());
    } else {
        EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible() ||
                    scroll->verticalScrollBar()->isVisible());
    }

    // Every control can be brought into view.
    QList<QWidget *> controls;
    for (QAbstractButton *b : p.findChildren<QAbstractButton *>())
        controls << b;
    for (QScrollBar *bar : p.findChildren<QScrollBar *>())
        controls << bar;
    controls << p.Label10 << p.Label11 << p.Label16;
    for (QWidget *c : controls) {
        if (!c->isVisibleTo(&p))
            continue;
        scroll->ensureWidgetVisible(c, 0, 0);
        const QRect at(c->mapTo(scroll->viewport(), QPoint()), c->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(at)) << c->objectName().toStdString();
    }
}
