#include "app/sidewindows.h"

#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "app/stationsettings.h"

namespace scc {

namespace {

// The rectangle moved inside room (its top left corner inside when it is larger).
QRect inside(QRect rect, const QRect &room)
{
    rect.moveLeft(std::max(room.left(), std::min(rect.left(), room.right() - rect.width() + 1)));
    rect.moveTop(std::max(room.top(), std::min(rect.top(), room.bottom() - rect.height() + 1)));
    return rect;
}

}  // namespace

bool SideWindows::placed(const QWidget *window)
{
    return window && window->property("placed").toBool();
}

bool SideWindows::place(QWidget *window)
{
    if (placed(window))
        return false;
    window->setProperty("placed", true);
    // Where the operator left it in an earlier run.
    if (settings_) {
        const QByteArray place = readWindowPlace(*settings_, window->objectName());
        if (!place.isEmpty() && window->restoreGeometry(place))
            return true;
    }
    window->ensurePolished();  // its style may change its size
    // A window that chose its own size keeps it; any other gets the size showing
    // would give it (at most 2/3 of the screen) ...
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // ... and no smaller than its layout allows.
    window->resize(window->size().expandedTo(window->minimumSizeHint()));
    QRect frame(QPoint(), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(main_.frameGeometry().center());
    if (const QScreen *screen = main_.screen())
        frame = inside(frame, screen->availableGeometry());
    window->move(frame.topLeft());
    return true;
}

void SideWindows::keepOnScreen(QWidget *window)
{
    const QScreen *screen = main_.screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect fitted = inside(frame, screen->availableGeometry());
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

void SideWindows::show(QWidget *window)
{
    const bool first = place(window);
    window->show();
    if (first)
        keepOnScreen(window);
    window->raise();
    window->activateWindow();
}

}  // namespace scc
