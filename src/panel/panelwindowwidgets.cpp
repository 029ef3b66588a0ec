#include "panelwindowwidgets.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVarLengthArray>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        raw_ = QRawFont();  // looked up again for the new font (and indent)
        pictures_.reset();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        pictures_.reset();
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

std::pair<int, int> MonitorLabel::inkOf(const QString &text, int i, qreal left) const
{
    const int g = i < text.size() ? hexIndex(text[i]) : 0;
    if (g <= 0)
        return {0, 0};
    const auto &[from, to] = ink_[static_cast<std::size_t>(g)];
    const qreal cell = left + i * advance_;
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
    const qreal left = partly ? textLeft() : 0;
    for (int i = 0, n = static_cast<int>(std::max(before.size(), shown.size())); partly && i < n;
         ++i) {
        const auto was = inkOf(before, i, left), is = inkOf(shown, i, left);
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

namespace {

// Room around a glyph's picture for whatever it draws beyond its cell.
constexpr int kPictureMargin = 4;
constexpr int kPlaces = 64;  // sub-pixel places, as the raster engine keeps them

std::size_t pictureIndex(int glyph, int place)
{
    return static_cast<std::size_t>(glyph) * kPlaces + static_cast<std::size_t>(place);
}

}  // namespace

const MonitorLabel::Picture &MonitorLabel::pictureOf(int glyph, int place, int baseline)
{
    Picture &picture = pictures_->pictures[pictureIndex(glyph, place)];
    if (!picture.image.isNull())
        return picture;
    const int width = static_cast<int>(std::ceil(advance_)) + 2 * kPictureMargin;
    const QRgb face = pictures_->face;
    picture.image = QImage(width, pictures_->height, QImage::Format_RGB32);
    picture.image.fill(face);
    {
        QPainter p(&picture.image);
        p.setPen(QColor::fromRgb(pictures_->pen));
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes({glyphs_[static_cast<std::size_t>(glyph)]});
        run.setPositions({QPointF(0, 0)});
        p.drawGlyphRun(QPointF(kPictureMargin + place / qreal(kPlaces), baseline), run);
    }
    // The columns it drew into, from the pixel it stands on.
    int from = width, to = 0;
    for (int y = 0; y < picture.image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] != face) {
                from = std::min(from, x);
                to = std::max(to, x + 1);
            }
    }
    picture.from = std::min(from, to) - kPictureMargin;
    picture.to = to - kPictureMargin;
    return picture;
}

bool MonitorLabel::copyGlyphs(QPainter &p, const QString &text, const QRegion &part, int baseline)
{
    const QBrush &face = palette().brush(backgroundRole());
    if (!autoFillBackground() || face.style() != Qt::SolidPattern || !face.isOpaque() ||
        devicePixelRatio() != 1 || !p.transform().isIdentity())
        return false;
    const QColor penColour =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (penColour.alpha() != 255)
        return false;
    const QRect r = contentsRect();
    const QRgb faceRgb = face.color().rgb();
    const QRgb pen = penColour.rgb();
    // The pictures of this font (they are let go when it changes), face, pen
    // and height, shared with another monitor that has drawn them already.
    if (!pictures_ || pictures_->face != faceRgb || pictures_->pen != pen ||
        pictures_->height != r.height()) {
        const QString drawnFor = QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(font().key())
                                     .arg(faceRgb)
                                     .arg(pen)
                                     .arg(r.height())
                                     .arg(baseline - r.top());
        static std::map<QString, std::weak_ptr<Pictures>> drawn;
        pictures_ = drawn[drawnFor].lock();
        if (!pictures_) {
            pictures_ = std::make_shared<Pictures>();
            drawn[drawnFor] = pictures_;
            pictures_->pictures.assign(glyphs_.size() * kPlaces, Picture());
            pictures_->face = faceRgb;
            pictures_->pen = pen;
            pictures_->height = r.height();
            // The engine keeps fewer sub-pixel places than 64ths (a few runs
            // of them draw a glyph alike): found once with a glyph of curves,
            // whose every shift of a fraction of a pixel draws otherwise, each
            // run shares one picture (its first place's).
            auto &places = pictures_->places;
            auto &pictures = pictures_->pictures;
            const int probe = hexIndex(QLatin1Char('8'));
            for (int place = 0; place < kPlaces; ++place) {
                const auto i = static_cast<std::size_t>(place);
                places[i] = place;
                if (place == 0)
                    continue;
                const Picture &here = pictureOf(probe, place, baseline - r.top());
                const Picture &before = pictures[pictureIndex(probe, places[i - 1])];
                if (here.image == before.image) {
                    places[i] = places[i - 1];
                    pictures[pictureIndex(probe, place)] = Picture();
                }
            }
        }
    }
    // Each character that draws: its picture and the column it stands on.
    struct Placed {
        const Picture *picture;
        int x;
    };
    QVarLengthArray<Placed, 64> placed;
    int drawnTo = std::numeric_limits<int>::min();
    const qreal left = textLeft();
    for (int i = 0; i < text.size(); ++i) {
        const int g = hexIndex(text[i]);
        if (g <= 0)
            continue;
        // As the raster engine places a glyph: in 64ths of a pixel.
        const int at = qRound((left + i * advance_) * kPlaces);
        const int place = ((at % kPlaces) + kPlaces) % kPlaces;
        const int x = (at - place) / kPlaces;
        const Picture &picture =
            pictureOf(g, pictures_->places[static_cast<std::size_t>(place)], baseline - r.top());
        if (picture.to <= picture.from)
            continue;
        if (x + picture.from < drawnTo)
            return false;  // two characters draw into one pixel: blended, not copied
        drawnTo = x + picture.to;
        placed.append({&picture, x});
    }
    if (line_.size() != r.size())
        line_ = QImage(r.size(), QImage::Format_RGB32);
    auto *line = reinterpret_cast<QRgb *>(line_.bits());
    const qsizetype lineStride = line_.bytesPerLine() / 4;
    for (QRect rect : part) {
        rect &= r;
        if (rect.isEmpty())
            continue;
        // In the line's picture, whose origin is the contents' corner.
        const QRect at = rect.translated(-r.topLeft());
        for (int y = at.top(); y <= at.bottom(); ++y)
            std::fill(line + y * lineStride + at.left(), line + y * lineStride + at.right() + 1,
                      faceRgb);
        for (const Placed &g : placed) {
            // The picture's columns that fall into the rectangle.
            const int pictureLeft = g.x - kPictureMargin - r.left();
            const int from = std::max(at.left(), pictureLeft + kPictureMargin + g.picture->from);
            const int to = std::min(at.right() + 1, pictureLeft + kPictureMargin + g.picture->to);
            if (from >= to)
                continue;
            const auto *source = reinterpret_cast<const QRgb *>(g.picture->image.constBits());
            const qsizetype stride = g.picture->image.bytesPerLine() / 4;
            for (int y = at.top(); y <= at.bottom(); ++y)
                std::copy(source + y * stride + (from - pictureLeft),
                          source + y * stride + (to - pictureLeft), line + y * lineStride + from);
        }
        p.drawImage(rect.topLeft(), line_, at);
    }
    return true;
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
    const int baseline = lineTop + fm.ascent();
    const QRegion &dirty = event->region();
    QPainter p(this);
    if (copyGlyphs(p, shown, dirty, baseline))
        return;
    // Only the characters that draw into the part repainted.
    QList<quint32> glyphs;
    QList<QPointF> positions;
    const qreal left = textLeft();
    for (int i = 0; i < shown.size(); ++i) {
        const auto [from, to] = inkOf(shown, i, left);
        if (to > from && dirty.intersects(QRect(from, r.top(), to - from, r.height()))) {
            glyphs.append(glyphs_[static_cast<std::size_t>(hexIndex(shown[i]))]);
            positions.append(QPointF(i * advance_, 0));
        }
    }
    if (glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.setClipRect(r);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawGlyphRun(QPointF(left, baseline), run);
}

// ---------------------------------------------------------------- centre mark

namespace {

// The mark's lines: a dark one across at the bar's middle, a grey one down
// the middle of the mark.
void drawMark(QPainter &p, QSize size, int middle)
{
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(0, middle, size.width(), middle);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawLine(size.width() / 2, 4, size.width() / 2, size.height() - 4);
}

// The pixels a drawing leaves on a clear picture, as rectangles of one colour.
// The mark's lines are not smoothed, so filling those rectangles over the
// panel leaves the same pixels as drawing the lines there, at a small part
// of the cost.
std::vector<std::pair<QRect, QRgb>> opaqueRects(const QImage &image)
{
    std::vector<std::pair<QRect, QRgb>> rects;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width;) {
            const QRgb c = row[x];
            int end = x + 1;
            while (end < width && row[end] == c)
                ++end;
            if (qAlpha(c) == 255) {
                // The same run on the row above grows down.
                const QRect run(x, y, end - x, 1);
                auto above = std::find_if(rects.begin(), rects.end(), [&](const auto &r) {
                    return r.second == c && r.first.left() == run.left() &&
                           r.first.right() == run.right() && r.first.bottom() == y - 1;
                });
                if (above != rects.end())
                    above->first.setBottom(y);
                else
                    rects.emplace_back(run, c);
            }
            x = end;
        }
    }
    return rects;
}

}  // namespace

void CentreMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int middle = bar_->geometry().center().y() - geometry().top();
    struct Drawn {
        QSize size;
        int middle = 0;
        std::vector<std::pair<QRect, QRgb>> rects;  // or none: drawn as lines
        bool opaque = false;
    };
    static std::vector<Drawn> drawn;  // the last few sizes and middles
    auto found = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn &d) {
        return d.size == size() && d.middle == middle;
    });
    if (found == drawn.end()) {
        if (drawn.size() == 8)
            drawn.erase(drawn.begin());
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter onImage(&image);
        drawMark(onImage, size(), middle);
        onImage.end();
        Drawn d{size(), middle, opaqueRects(image), true};
        // Every pixel either clear or of a line's colour.
        for (int y = 0, width = image.width(); d.opaque && y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            d.opaque = std::all_of(row, row + width,
                                   [](QRgb c) { return qAlpha(c) == 0 || qAlpha(c) == 255; });
        }
        drawn.push_back(std::move(d));
        found = drawn.end() - 1;
    }
    if (!found->opaque || devicePixelRatio() != 1) {
        drawMark(p, size(), middle);
        return;
    }
    for (const auto &[rect, colour] : found->rects)
        p.fillRect(rect, QColor::fromRgb(colour));
}

}  // namespace scc
