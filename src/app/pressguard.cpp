#include "pressguard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace scc {

PressGuard::PressGuard(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

PressGuard::~PressGuard()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void PressGuard::endPress()
{
    endWhere([](const Held &) { return true; });
}

template <typename Ends> void PressGuard::endWhere(Ends ends)
{
    // Taken out of the list first: a release can open a box or press nothing
    // new, but it must never be given twice.
    std::vector<Held> ending;
    for (auto it = held_.begin(); it != held_.end();) {
        if (ends(*it)) {
            ending.push_back(*it);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Held &held : ending)
        release(held, this);
}

void PressGuard::release(const Held &held, QObject *guard)
{
    const QPointer<QWidget> widget = held.widget;
    if (!widget)
        return;
    // A point no control contains: a button takes the release as the press
    // leaving it, not as a click.
    const QPointF outside(-1e6, -1e6);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, widget->mapToGlobal(outside),
                        held.button, Qt::NoButton, Qt::NoModifier);
    // A button that was down goes up as when the pointer leaves it held: it
    // says released (CALL ends with it), and it does not click.
    auto *pushed = qobject_cast<QAbstractButton *>(widget.data());
    const bool wasDown = pushed && pushed->isDown();
    bool saidReleased = false;
    QMetaObject::Connection watch;
    if (pushed)
        watch = QObject::connect(pushed, &QAbstractButton::released, guard,
                                 [&saidReleased] { saidReleased = true; });
    QCoreApplication::sendEvent(widget, &release);
    QObject::disconnect(watch);
    if (pushed && wasDown && !saidReleased && !pushed->isDown())
        emit pushed->released();
}

bool PressGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A press a control ignores goes on to its parent: the last one to
            // be offered it is the one that holds it.
            held_.erase(std::remove_if(held_.begin(), held_.end(),
                                       [&](const Held &h) {
                                           return !h.widget || (h.timestamp == mouse->timestamp() &&
                                                                h.button == mouse->button() &&
                                                                widget->isAncestorOf(h.widget));
                                       }),
                        held_.end());
            held_.push_back({widget, mouse->button(), mouse->timestamp()});
        }
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        held_.erase(std::remove_if(held_.begin(), held_.end(),
                                   [&](const Held &h) {
                                       return !h.widget ||
                                              (h.widget == watched && h.button == mouse->button());
                                   }),
                    held_.end());
        break;
    }
    case QEvent::WindowBlocked:     // a modal window opened over the control's window
    case QEvent::WindowDeactivate:  // its window lost the focus
        // Told to the window widget and to its platform window, whichever the
        // platform sends it to.
        endWhere([watched](const Held &h) {
            return h.widget &&
                   (watched == h.widget->window() ||
                    watched == static_cast<QObject *>(h.widget->window()->windowHandle()));
        });
        break;
    case QEvent::Hide:
        if (watched->isWidgetType()) {
            auto *hidden = static_cast<QWidget *>(watched);
            endWhere([hidden](const Held &h) {
                return h.widget && (hidden == h.widget || hidden->isAncestorOf(h.widget));
            });
        }
        break;
    case QEvent::ApplicationDeactivate: endPress(); break;
    default: break;
    }
    return false;
}

}  // namespace scc
