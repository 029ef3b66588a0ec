#include "pressguard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace scc {

PressGuard::PressGuard(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

PressGuard::~PressGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void PressGuard::endPress()
{
    const QPointer<QWidget> widget = pressed_;
    const Qt::MouseButton button = button_;
    pressed_ = nullptr;
    button_ = Qt::NoButton;
    if (!widget)
        return;
    // A point no control contains: a button takes the release as the press
    // leaving it, not as a click.
    const QPointF outside(-1e6, -1e6);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, widget->mapToGlobal(outside), button,
                        Qt::NoButton, Qt::NoModifier);
    // A button that was down goes up as when the pointer leaves it held: it
    // says released (CALL ends with it), and it does not click.
    auto *pushed = qobject_cast<QAbstractButton *>(widget.data());
    const bool wasDown = pushed && pushed->isDown();
    bool saidReleased = false;
    QMetaObject::Connection watch;
    if (pushed)
        watch = connect(pushed, &QAbstractButton::released, this, [&saidReleased] { saidReleased = true; });
    QCoreApplication::sendEvent(widget, &release);
    disconnect(watch);
    if (pushed && wasDown && !saidReleased && !pushed->isDown())
        emit pushed->released();
}

bool PressGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press a control ignores goes on to its parent: the last one to be
        // offered it is the one that holds it.
        if (watched->isWidgetType()) {
            pressed_ = static_cast<QWidget *>(watched);
            button_ = static_cast<QMouseEvent *>(event)->button();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == pressed_ && static_cast<QMouseEvent *>(event)->button() == button_) {
            pressed_ = nullptr;
            button_ = Qt::NoButton;
        }
        break;
    case QEvent::WindowBlocked:      // a modal window opened over the control's window
    case QEvent::WindowDeactivate:   // its window lost the focus
        // Told to the window widget and to its platform window, whichever the
        // platform sends it to.
        if (pressed_ && (watched == pressed_->window() || watched == static_cast<QObject *>(pressed_->window()->windowHandle())))
            endPress();
        break;
    case QEvent::Hide:
        if (pressed_ && watched->isWidgetType()) {
            auto *hidden = static_cast<QWidget *>(watched);
            if (hidden == pressed_ || hidden->isAncestorOf(pressed_))
                endPress();
        }
        break;
    case QEvent::ApplicationDeactivate:
        endPress();
        break;
    default:
        break;
    }
    return false;
}

} // namespace scc
