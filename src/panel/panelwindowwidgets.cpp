#include "panelwindowwidgets.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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

bool isHex(const QString &text)
{
    bool hex = !text.isEmpty();
    for (QChar c : text)
        hex = hex && hexIndex(c) >= 0;
    return hex;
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

bool MonitorLabel::lookUpGlyphs()
{
    if (raw_.isValid())
        return advance_ > 0;
    raw_ = QRawFont::fromFont(font());
    const QList<quint32> glyphs = raw_.glyphIndexesForString(QString::fromLatin1(kHexChars));
    const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
    bool fixedWidth = glyphs.size() == int(glyphs_.size());
    for (int i = 0; fixedWidth && i < glyphs.size(); ++i) {
        const auto g = static_cast<std::size_t>(i);
        glyphs_[g] = glyphs[i];
        fixedWidth = glyphs[i] != 0 && advances[i].x() == advances[0].x();
        const QRectF ink = raw_.boundingRect(glyphs[i]);
        ink_[g] = ink.isEmpty() || i == 0 ? std::pair<qreal, qreal>(0, 0)
                                          : std::pair<qreal, qreal>(ink.left(), ink.right());
    }
    advance_ = fixedWidth ? advances[0].x() : 0;
    // Where a label puts a line of text: half an "x" in from the left inside
    // a frame.
    indent_ = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    return advance_ > 0;
}

qreal MonitorLabel::textLeft() const { return contentsRect().left() + indent_; }

std::pair<int, int> MonitorLabel::inkOf(const QString &text, int i) const
{
    const int g = i < text.size() ? hexIndex(text[i]) : 0;
    if (g <= 0)
        return {0, 0};
    const auto &[from, to] = ink_[static_cast<std::size_t>(g)];
    const qreal cell = textLeft() + i * advance_;
    return {static_cast<int>(std::floor(cell + from)) - 1,
            static_cast<int>(std::ceil(cell + to)) + 1};
}

void MonitorLabel::showText(const QString &shown)
{
    const QString before = text();
    if (before == shown)
        return;
    // Where the characters that changed draw, before and now.
    QRegion changed;
    const bool partly =
        updatesEnabled() && isVisible() && isHex(before) && isHex(shown) && lookUpGlyphs();
    const QRect r = contentsRect();
    for (int i = 0, n = static_cast<int>(std::max(before.size(), shown.size())); partly && i < n;
         ++i) {
        const auto was = inkOf(before, i), is = inkOf(shown, i);
        if (was == is && (i >= before.size() || i >= shown.size() || before[i] == shown[i]))
            continue;
        for (const auto &[from, to] : {was, is})
            if (to > from)
                changed += QRect(QPoint(from, r.top()), QPoint(to - 1, r.bottom()));
    }
    if (!partly) {
        setText(shown);
    } else {
        // setText() repaints the whole face; with updates held back for it,
        // only where the characters that changed draw is repainted instead.
        setAttribute(Qt::WA_UpdatesDisabled, true);
        setText(shown);
        setAttribute(Qt::WA_UpdatesDisabled, false);
        changed &= r;
        if (!changed.isEmpty())
            update(changed);
    }
    setAccessibleName(shown);
}

void MonitorLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = text();
    if (!isHex(shown) || !lookUpGlyphs()) {
        QLabel::paintEvent(event);
        return;
    }
    // Centred from top to bottom as a label centres its line, in whole
    // pixels. The frame is not drawn: the monitor's edges are in its face
    // colour, which fills it already.
    const QRect r = contentsRect();
    const QFontMetrics fm = fontMetrics();
    const int lineTop = r.top() + (r.height() - fm.height()) / 2;
    const qreal baseline = lineTop + fm.ascent();
    // Only the characters that draw into the part repainted.
    const QRegion &dirty = event->region();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (int i = 0; i < shown.size(); ++i) {
        const auto [from, to] = inkOf(shown, i);
        if (to > from && dirty.intersects(QRect(from, r.top(), to - from, r.height()))) {
            glyphs.append(glyphs_[static_cast<std::size_t>(hexIndex(shown[i]))]);
            positions.append(QPointF(i * advance_, 0));
        }
    }
    if (glyphs.isEmpty())
        return;
    QPainter p(this);
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setClipRect(r);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawGlyphRun(QPointF(textLeft(), baseline), run);
}

}  // namespace scc
