#include "panelwindowwidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "panel/panelwindowstyle.h"

namespace scc {

LevelScrollBar::LevelScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setInvertedAppearance(true);
    // Keys and the wheel raise the level going up.
    setInvertedControls(false);
}

// The scroll bar's own mouse handling steps the value down for the top arrow
// and the track above the thumb, which with the high end at the top would move
// the thumb away from where the operator clicked. Those clicks are turned into
// the opposite actions (held down, they repeat); the thumb drag stays the bar's.
void LevelScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QScrollBar::mousePressEvent(event);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QStyle::SubControl hit =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &opt, event->position().toPoint(), this);
    SliderAction action = SliderNoAction;
    switch (hit) {
    case QStyle::SC_ScrollBarSubLine: action = SliderSingleStepAdd; break;
    case QStyle::SC_ScrollBarAddLine: action = SliderSingleStepSub; break;
    case QStyle::SC_ScrollBarSubPage: action = SliderPageStepAdd; break;
    case QStyle::SC_ScrollBarAddPage: action = SliderPageStepSub; break;
    default: break;
    }
    if (action == SliderNoAction) {
        QScrollBar::mousePressEvent(event);
        return;
    }
    event->accept();
    stepping_ = true;
    setRepeatAction(action, 500, 50);
    triggerAction(action);
}

void LevelScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (stepping_) {
        stepping_ = false;
        setRepeatAction(SliderNoAction);
        event->accept();
        return;
    }
    QScrollBar::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------- step control

StepControl::StepControl(const QString &what, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    up = new QToolButton(this);
    up->setObjectName("up");
    up->setArrowType(Qt::UpArrow);
    up->setAccessibleName(what + " up");
    up->setToolTip(what + " up");
    down = new QToolButton(this);
    down->setObjectName("down");
    down->setArrowType(Qt::DownArrow);
    down->setAccessibleName(what + " down");
    down->setToolTip(what + " down");
    for (QToolButton *b : {up, down}) {
        b->setFixedSize(30, 20);
        b->setAutoRepeat(false);
        b->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(b);
    }
    setAccessibleName(what);
    connect(up, &QToolButton::clicked, this, &StepControl::spinUp);
    connect(down, &QToolButton::clicked, this, &StepControl::spinDown);
}

} // namespace scc
