#include "panelwindowwidgets.h"

#include <QGlyphRun>
#include <QMouseEvent>
#include <QWheelEvent>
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
    const QStyle::SubControl hit = style()->hitTestComplexControl(
        QStyle::CC_ScrollBar, &opt, event->position().toPoint(), this);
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

// The wheel steers a bar only while it has the keyboard's focus: a wheel
// turned over a bar on its way elsewhere would send. Otherwise the turn goes
// on to the panel, which scrolls where it is in a scroll area.
bool LevelScrollBar::event(QEvent *event)
{
    // The scroll bar takes its wheel in event(), not in wheelEvent().
    if (event->type() == QEvent::Wheel && !hasFocus()) {
        event->ignore();
        return false;
    }
    return QScrollBar::event(event);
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

// ---------------------------------------------------------------- link monitor

namespace {

constexpr char kHexChars[] = " 0123456789ABCDEF";

// The place of c in kHexChars, -1 if it is none of them.
int hexIndex(QChar c)
{
    const ushort u = c.unicode();
    if (u == ' ')
        return 0;
    if (u >= '0' && u <= '9')
        return 1 + (u - '0');
    if (u >= 'A' && u <= 'F')
        return 11 + (u - 'A');
    return -1;
}

}  // namespace

MonitorLabel::MonitorLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void MonitorLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        raw_ = QRawFont();  // looked up again for the new font
    QLabel::changeEvent(event);
}

void MonitorLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = text();
    bool hex = !shown.isEmpty();
    for (QChar c : shown)
        hex = hex && hexIndex(c) >= 0;
    if (hex && !raw_.isValid()) {
        raw_ = QRawFont::fromFont(font());
        const QList<quint32> glyphs = raw_.glyphIndexesForString(QString::fromLatin1(kHexChars));
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
        bool fixedWidth = glyphs.size() == int(glyphs_.size());
        for (int i = 0; fixedWidth && i < glyphs.size(); ++i) {
            glyphs_[static_cast<std::size_t>(i)] = glyphs[i];
            fixedWidth = glyphs[i] != 0 && advances[i].x() == advances[0].x();
        }
        advance_ = fixedWidth ? advances[0].x() : 0;
    }
    if (!hex || advance_ <= 0) {
        QLabel::paintEvent(event);
        return;
    }
    // Where a label puts a line of text: its indent from the left (half an
    // "x" inside a frame), centred from top to bottom. The frame is not drawn:
    // the monitor's edges are in its face colour, which fills it already.
    QPainter p(this);
    const QRect r = contentsRect();
    const QFontMetrics fm = fontMetrics();
    const int indent = frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    // Whole pixels, as a label centres its line.
    const int lineTop = r.top() + (r.height() - fm.height()) / 2;
    const qreal baseline = lineTop + fm.ascent();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(shown.size());
    positions.reserve(shown.size());
    qreal x = 0;
    for (QChar c : shown) {
        const int i = hexIndex(c);
        if (i > 0) {  // a blank draws nothing
            glyphs.append(glyphs_[static_cast<std::size_t>(i)]);
            positions.append(QPointF(x, 0));
        }
        x += advance_;
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setClipRect(r);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawGlyphRun(QPointF(r.left() + indent, baseline), run);
}

}  // namespace scc
