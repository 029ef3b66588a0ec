#include "panelwindowstyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace scc {

namespace {

// The panel's own style: its group boxes' frames (below), and its buttons by
// the button's "look" property: "toggle" for the mode switches, COPY and STORE
// (a lit amber face when selected), "colour" for the camera and scene buttons
// (the face colour the panel gives them, in the "face" property). Any other
// button is drawn by the application's style. Drawn here rather than by style
// sheets, which cost a good part of the start-up.
constexpr const char *kLook = "look";

// The focus ring every panel button shows while it has the keyboard's focus: a
// 3 px blue line with a white one inside it, plain to see on any face colour.
const QColor kFocusRing(0x10, 0x50, 0xe0);

bool keyboardFocus(const QStyleOption *option)
{
    return (option->state & QStyle::State_HasFocus) &&
           (option->state & QStyle::State_KeyboardFocusChange);
}

void drawFocusRing(QPainter *painter, const QRect &rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(kFocusRing, 3));
    painter->drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRoundedRect(QRectF(rect).adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
    painter->restore();
}

// Pictures kept by a key (a tuple), the oldest let go when there are N.
template <typename Key, std::size_t N> class KeptPictures {
public:
    // The picture kept for key, drawn by draw() the first time.
    template <typename Draw> const QImage &get(const Key &key, const Draw &draw)
    {
        for (const auto &[k, image] : entries_)
            if (k == key)
                return image;
        if (entries_.size() == N)
            entries_.erase(entries_.begin());
        entries_.emplace_back(key, draw());
        return entries_.back().second;
    }

private:
    std::vector<std::pair<Key, QImage>> entries_;
};

// A painter at one pixel to a unit that draws on whole pixels: a kept
// picture put where it draws leaves what it would have drawn there.
bool wholePixels(const QPainter &painter)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform &t = painter.transform();
    return ratio == 1 && t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy());
}

// Fusion's room between a group's title and its frame.
constexpr int kGroupBoxTopMargin = 3;

// A group's frame as the base style draws it, put together from pieces: Fusion
// stretches a picture over every group box, which costs more than the rest of a
// group's first paint and draws on several threads. The picture's corners are
// the same at every size, each edge is of one colour along its length and the
// inside of one colour, but the colours of the edges' lines depend on the size
// the picture is smoothed to. So the base style draws, once, a small frame
// whose corners are copied, and for each size of frame one row across its
// middle and one frame as wide and only as high as its top and bottom edges and
// a row between (thin pictures, which cost little); the edges and the inside
// are filled with the colours found there. Drawn onto the window colour, on
// which the panel's groups stand. Kept for each palette, state and painter's
// hints; only for a whole-pixel painter at one pixel to a unit, and only where
// the inside is of one colour (else the base style draws the frame).
class FrameCache {
public:
    // Draws the frame of `option`, which the base style puts `top` below the
    // option's top; false, having drawn nothing, where it cannot.
    bool draw(const QStyle &base, const QStyleOption &option, int top, QPainter *painter,
              const QWidget *widget, QColor *inside)
    {
        const QRect r = option.rect.adjusted(0, top, 0, 0);
        if (!wholePixels(*painter) || r.width() <= 2 * kPiece || r.height() <= 2 * kPiece ||
            option.palette.color(QPalette::Window).alpha() != 255)
            return false;
        Look &look = lookFor(base, option, top, painter->renderHints(), widget);
        if (!look.ok)
            return false;
        const Edges &edges = edgesFor(look, r.size(), base, option, top, widget);
        const Line &across = edges.across, &down = edges.down;
        if (!across.ok || !down.ok || across.inside != down.inside)
            return false;
        *inside = across.inside;

        const int right = r.right() - kPiece + 1, bottom = r.bottom() - kPiece + 1;
        painter->drawImage(r.left(), r.top(), look.corners[0]);
        painter->drawImage(right, r.top(), look.corners[1]);
        painter->drawImage(r.left(), bottom, look.corners[2]);
        painter->drawImage(right, bottom, look.corners[3]);
        const int w = r.width() - 2 * kPiece, h = r.height() - 2 * kPiece;
        for (const Run &run : down.runs)
            painter->fillRect(r.left() + kPiece, (run.far ? bottom : r.top()) + run.from, w,
                              run.length, run.colour);
        for (const Run &run : across.runs)
            painter->fillRect(run.far ? right + run.from : r.left() + run.from, r.top() + kPiece,
                              run.length, h, run.colour);
        painter->fillRect(r.left() + kPiece - across.insideNear, r.top() + kPiece,
                          w + across.insideNear + across.insideFar, h, across.inside);
        return true;
    }

    // Where a frame drawn from pieces is filled with one colour inside.
    static QRect insideOfFrame(const QStyleOption &option, int top)
    {
        return option.rect.adjusted(kPiece, top + kPiece, -kPiece, -kPiece);
    }

private:
    static constexpr int kPiece = 6;   // the corners' side: Fusion's picture's margin
    static constexpr int kSmall = 64;  // the side of the small frame
    // Lines of one colour at an edge: from rows (or columns) from the near or
    // the far edge's outer side.
    struct Run {
        bool far;
        int from, length;
        QColor colour;
    };
    // The colours across the two edges of one direction, at one length.
    struct Line {
        bool ok = false;
        std::vector<Run> runs;
        QColor inside;
        // The inside's fill reaches this far into the near and far edges
        // (from their inner side), where they are of its colour.
        int insideNear = 0, insideFar = 0;
    };
    struct Edges {
        Line across;  // the left and right edges
        Line down;    // the top and bottom edges
    };
    struct Look {
        qint64 palette;
        QPalette::ColorGroup group;
        bool enabled;
        QPainter::RenderHints hints;  // the base style's drawing follows them
        bool ok = false;
        std::array<QImage, 4> corners;  // top left, top right, bottom left, bottom right
        std::map<std::pair<int, int>, Edges> edges;  // by the frame's width and height
    };
    static constexpr std::size_t kKept = 4;
    static constexpr std::size_t kSizesKept = 64;

    Look &lookFor(const QStyle &base, const QStyleOption &option, int top,
                  QPainter::RenderHints hints, const QWidget *widget)
    {
        const qint64 palette = option.palette.cacheKey();
        const QPalette::ColorGroup group = option.palette.currentColorGroup();
        const bool enabled = option.state.testFlag(QStyle::State_Enabled);
        for (Look &l : looks_)
            if (l.palette == palette && l.group == group && l.enabled == enabled &&
                l.hints == hints)
                return l;
        if (looks_.size() == kKept)
            looks_.erase(looks_.begin());
        Look &look = looks_.emplace_back();
        look.palette = palette;
        look.group = group;
        look.enabled = enabled;
        look.hints = hints;
        const QImage small = drawn(base, option, top, widget, hints, QSize(kSmall, kSmall),
                                   QRect(0, 0, kSmall, kSmall));
        const QRgb clear = option.palette.color(QPalette::Window).rgb();
        const int far = kSmall - kPiece;
        const QPoint corners[4] = {{0, 0}, {far, 0}, {0, far}, {far, far}};
        for (std::size_t k = 0; k < 4; ++k) {
            // The window colour left clear.
            QImage corner = small.copy(QRect(corners[k], QSize(kPiece, kPiece)))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < kPiece; ++y)
                for (int x = 0; x < kPiece; ++x)
                    if ((corner.pixel(x, y) | 0xff000000) == clear)
                        corner.setPixel(x, y, 0);
            look.corners[k] = corner;
        }
        look.ok = true;
        return look;
    }

    // The part `part` of a frame of `size` drawn by the base style on the
    // window colour, with the painter's hints.
    static QImage drawn(const QStyle &base, const QStyleOption &option, int top,
                        const QWidget *widget, QPainter::RenderHints hints, QSize size,
                        const QRect &part)
    {
        QImage image(part.size(), QImage::Format_RGB32);
        image.fill(option.palette.color(QPalette::Window));
        // Drawn `top` higher, the frame starts at the picture's top.
        QStyleOption frame(option);
        frame.rect = QRect(-part.left(), -part.top() - top, size.width(), size.height() + top);
        QPainter p(&image);
        p.setRenderHints(hints);
        base.drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &p, widget);
        return image;
    }

    // The colours across a frame of `size` at half its height (its left and
    // right edges) and down it at half its width (its top and bottom edges).
    static const Edges &edgesFor(Look &look, QSize size, const QStyle &base,
                                 const QStyleOption &option, int top, const QWidget *widget)
    {
        const auto key = std::make_pair(size.width(), size.height());
        auto found = look.edges.find(key);
        if (found != look.edges.end())
            return found->second;
        if (look.edges.size() == kSizesKept)  // a window resized on and on
            look.edges.clear();
        Edges &edges = look.edges[key];
        const QImage across = drawn(base, option, top, widget, look.hints, size,
                                    QRect(0, size.height() / 2, size.width(), 1));
        // The top and bottom edges from a frame as wide and only as high as
        // the two of them and a row between: drawn whole across, as a column
        // alone would be smoothed otherwise.
        const QImage low =
            drawn(base, option, top, widget, look.hints, QSize(size.width(), 2 * kPiece + 1),
                  QRect(0, 0, size.width(), 2 * kPiece + 1));
        const QImage topEdge = low.copy(0, 0, size.width(), kPiece);
        const QImage bottomEdge = low.copy(0, kPiece + 1, size.width(), kPiece);
        const QRgb clear = option.palette.color(QPalette::Window).rgb();
        edges.across =
            lineOf([row = rowOf(across, 0)](int i) { return row[i]; }, size.width(), true, clear);
        const int mid = size.width() / 2, height = size.height();
        const QRgb inside = rowOf(across, 0)[mid];
        edges.down = lineOf(
            [&](int i) {
                return i < kPiece             ? rowOf(topEdge, i)[mid]
                       : i >= height - kPiece ? rowOf(bottomEdge, i - (height - kPiece))[mid]
                                              : inside;
            },
            height, false, clear);
        // Each of their lines of one colour from corner to corner.
        for (const QImage *edge : {&topEdge, &bottomEdge})
            for (int y = 0; y < kPiece; ++y) {
                const QRgb *row = rowOf(*edge, y);
                if (std::any_of(row + kPiece, row + size.width() - kPiece,
                                [c = row[mid]](QRgb p) { return p != c; }))
                    edges.down.ok = false;
            }
        return edges;
    }

    static const QRgb *rowOf(const QImage &image, int y)
    {
        return reinterpret_cast<const QRgb *>(image.constScanLine(y));
    }

    // The runs of one colour at either end of a line of `length` pixels
    // across (or down) a frame.
    template <typename At> static Line lineOf(const At &at, int length, bool across, QRgb clear)
    {
        Line out;
        // The inside of one colour, which the fill takes on into the edges.
        const QRgb inside = at(length / 2);
        for (int i = kPiece; i < length - kPiece; ++i)
            if (at(i) != inside)
                return out;
        int nearEnd = kPiece, farStart = length - kPiece;
        while (nearEnd > 0 && at(nearEnd - 1) == inside)
            --nearEnd;
        while (farStart < length && at(farStart) == inside)
            ++farStart;
        out.inside = QColor::fromRgb(inside);
        // Across, the inside's fill takes on the edges' columns of its colour.
        if (across) {
            out.insideNear = kPiece - nearEnd;
            out.insideFar = farStart - (length - kPiece);
        } else {
            nearEnd = kPiece;
            farStart = length - kPiece;
        }
        auto runs = [&](int from, int to, bool far) {
            const int origin = far ? length - kPiece : 0;
            for (int i = from; i < to;) {
                const QRgb c = at(i);
                int j = i + 1;
                while (j < to && at(j) == c)
                    ++j;
                if (c != clear)
                    out.runs.push_back({far, i - origin, j - i, QColor::fromRgb(c)});
                i = j;
            }
        };
        runs(0, nearEnd, false);
        runs(farStart, length, true);
        out.ok = true;
        return out;
    }

    std::vector<Look> looks_;
};

// A level bar's groove (its whole length behind the arrows and the thumb), as
// the base style draws it, kept for bars of the same size and colours. Fusion
// fills it with a gradient and lines the full height of the bar, which the
// raster engine blends on worker threads once they are some hundred rows tall
// (eleven threads started for the panel's first paint). Here it is drawn once,
// in bands too short for that, each on an image of its own height (the style
// sets its own clip, so a clip could not keep it to a band), and the bands put
// together row by row. Only for a fully opaque groove and a whole-number pixel
// ratio (the bands then start on whole pixels); nullptr otherwise.
class GrooveCache {
public:
    const QImage *groove(const QStyle &base, const QStyleOptionSlider &bar, const QWidget *widget,
                         qreal ratio)
    {
        const QSize size = bar.rect.size();
        if (size.isEmpty() || ratio != std::floor(ratio) ||
            bar.palette.button().color().alpha() != 255)
            return nullptr;
        const Key key{size,
                      ratio,
                      bar.palette.cacheKey(),
                      bar.palette.currentColorGroup(),
                      bar.orientation,
                      bar.state.testFlag(QStyle::State_Enabled)};
        return &kept_.get(key, [&] { return draw(base, bar, widget, ratio); });
    }

private:
    // Size, pixel ratio, palette, colour group, orientation, enabled.
    using Key = std::tuple<QSize, qreal, qint64, QPalette::ColorGroup, Qt::Orientation, bool>;
    KeptPictures<Key, 8> kept_;
    static constexpr int kBand = 64;  // device rows; the engine shares out fills of 96 and more

    static QImage draw(const QStyle &base, const QStyleOptionSlider &bar, const QWidget *widget,
                       qreal ratio)
    {
        QStyleOptionSlider groove(bar);
        groove.rect = QRect(QPoint(0, 0), bar.rect.size());
        groove.subControls = QStyle::SC_ScrollBarGroove;
        groove.activeSubControls = QStyle::SC_None;
        QImage image(bar.rect.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        for (int top = 0; top < image.height(); top += kBand) {
            QImage band(image.width(), std::min(kBand, image.height() - top), QImage::Format_RGB32);
            band.setDevicePixelRatio(ratio);
            {
                QPainter p(&band);
                p.translate(0, -top / ratio);
                base.drawComplexControl(QStyle::CC_ScrollBar, &groove, &p, widget);
            }
            for (int y = 0; y < band.height(); ++y)
                std::memcpy(image.scanLine(top + y), band.constScanLine(y),
                            static_cast<std::size_t>(band.bytesPerLine()));
        }
        return image;
    }
};

// A button's rounded face of the panel's looks, in rect.
void drawFace(QPainter &painter, const QRect &rect, const QBrush &face, const QColor &border,
              qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, width));
    painter.setBrush(face);
    const qreal half = width / 2;
    painter.drawRoundedRect(QRectF(rect).adjusted(half, half, -half, -half), 3, 3);
    painter.restore();
}

// The buttons' faces, drawn once for each height, look, face colour and the
// one colour they stand on, and copied: the smoothed corners blend with
// that colour as they would on the panel, so the copy leaves the same
// pixels. A face is drawn once, wide, and put together for a button of any
// width from its two ends (the corners, the same at every width) and as
// many copies of its middle as it takes (every column between them alike).
// Only for a whole-pixel painter at one pixel to a unit that paints over
// what is there, and a button wider than the two ends.
class FaceCache {
public:
    // Draws the face; false, having drawn nothing, where it cannot.
    bool draw(QPainter &painter, const QRect &rect, const QString &look, bool on,
              const QBrush &face, const QColor &border, qreal width, const QColor &ground)
    {
        if (!wholePixels(painter) || painter.opacity() != 1 ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
            ground.alpha() != 255 || rect.height() <= 0 || rect.width() <= 2 * kEnd)
            return false;
        // A face colour, or the toggle's shade, which follows the height.
        const QRgb colour = face.style() == Qt::SolidPattern ? face.color().rgba() : 0;
        const Key key{rect.height(), look, on, colour, ground.rgba(), painter.renderHints()};
        const QImage &wide = kept_.get(key, [&] {
            // As wide as kWide, the shade running from its top to its bottom
            // as on the button.
            const QRect at(rect.left(), rect.top(), kWide, rect.height());
            QImage image(at.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(ground);
            QPainter p(&image);
            p.setRenderHints(painter.renderHints());
            p.translate(-at.topLeft());
            drawFace(p, at, face, border, width);
            return image;
        });
        const int h = rect.height(), middle = kWide - 2 * kEnd;
        painter.drawImage(rect.topLeft(), wide, QRect(0, 0, kEnd, h));
        for (int x = kEnd; x < rect.width() - kEnd; x += middle)
            painter.drawImage(QPoint(rect.left() + x, rect.top()), wide,
                              QRect(kEnd, 0, std::min(middle, rect.width() - kEnd - x), h));
        painter.drawImage(QPoint(rect.right() - kEnd + 1, rect.top()), wide,
                          QRect(kWide - kEnd, 0, kEnd, h));
        return true;
    }

private:
    static constexpr int kEnd = 8;    // columns of a face's end: its corner and border
    static constexpr int kWide = 64;  // the width a face is drawn at
    // Height, look, on, face colour, ground, painter's hints.
    using Key = std::tuple<int, QString, bool, QRgb, QRgb, QPainter::RenderHints>;
    KeptPictures<Key, 32> kept_;
};

class PanelStyle final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox || !fusionBase()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // Where the base style puts it: below the title's room.
        const auto *box = qobject_cast<const QGroupBox *>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? kGroupBoxTopMargin
                            : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                       option->fontMetrics.height()) +
                                  kGroupBoxTopMargin;
        QColor inside;
        if (!frames_.draw(*baseStyle(), *option, top, painter, widget, &inside)) {
            grounds_.erase(widget);
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // What the group's buttons stand on.
        if (grounds_.size() > kGroundsKept)
            grounds_.clear();
        grounds_[widget] = {const_cast<QWidget *>(widget), FrameCache::insideOfFrame(*option, top),
                            inside, option->palette.color(QPalette::Window).rgba(),
                            option->state.testFlag(State_Enabled)};
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const QString look = widget ? widget->property(kLook).toString() : QString();
        if (element != CE_PushButton || !button || look.isEmpty()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            if (element == CE_PushButton && keyboardFocus(option))
                drawFocusRing(painter, option->rect);
            return;
        }
        const bool on = button->state & State_On;
        const bool enabled = button->state & State_Enabled;
        QBrush face;
        QColor border(0x6b, 0x6b, 0x6b), text(Qt::black);
        qreal width = 1;
        if (look == QLatin1String("toggle")) {
            if (on) {
                face = QColor(0xf2, 0xa9, 0x00);
                border = QColor(0x7a, 0x52, 0x00);
                width = 2;
            } else {
                QLinearGradient shade(0, option->rect.top(), 0, option->rect.bottom());
                shade.setColorAt(0, QColor(0xf4, 0xf4, 0xf4));
                shade.setColorAt(1, QColor(0xd6, 0xd6, 0xd6));
                face = shade;
                text = QColor(0x20, 0x20, 0x20);
            }
            if (!enabled)
                text = QColor(0x8a, 0x8a, 0x8a);
        } else {
            face = widget->property(kFace).value<QColor>();
            if (on) {
                border = QColor(0x20, 0x20, 0x20);
                width = 3;
            }
        }
        const QColor ground = groundOf(widget, option->rect);
        painter->save();
        if (!ground.isValid() ||
            !faces_.draw(*painter, option->rect, look, on, face, border, width, ground))
            drawFace(*painter, option->rect, face, border, width);
        if (on) {
            QFont bold = painter->font();
            bold.setBold(true);
            painter->setFont(bold);
        }
        QStyleOptionButton label(*button);
        label.palette.setColor(QPalette::ButtonText, text);
        label.state &= ~State_HasFocus;  // the ring shows the focus
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        painter->restore();
        if (keyboardFocus(option))
            drawFocusRing(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        // A level bar: its groove from the kept picture, the rest as the base
        // style draws it over that.
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control == CC_ScrollBar && bar && (bar->subControls & SC_ScrollBarGroove) &&
            fusionBase()) {
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
            if (const QImage *groove = grooves_.groove(*baseStyle(), *bar, widget, ratio)) {
                painter->drawImage(bar->rect.topLeft(), *groove);
                QStyleOptionSlider rest(*bar);
                rest.subControls &= ~SC_ScrollBarGroove;
                QProxyStyle::drawComplexControl(control, &rest, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ToolButton && keyboardFocus(option))
            drawFocusRing(painter, option->rect);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        if (type != CT_PushButton || !widget || widget->property(kLook).toString().isEmpty())
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        // The caption with 6 px beside and 2 px above and below it, at least 22 px
        // high, inside a 1 px border.
        return QSize(contents.width() + 2 * 6 + 2, std::max(contents.height(), 22) + 2 * 2 + 2);
    }

private:
    // The frames and grooves drawn here are Fusion's.
    bool fusionBase() const
    {
        return baseStyle() &&
               baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
    }

    mutable GrooveCache grooves_;
    mutable FrameCache frames_;
    // The one colour inside a group's frame drawn from pieces, where it was
    // drawn, for the palette and state it was drawn with.
    struct Ground {
        // The group itself: an entry left by a group since destroyed is not
        // taken for another widget made at its address.
        QPointer<QWidget> group;
        QRect inside;
        QColor colour;
        QRgb window;  // the window colour the frame was drawn on
        bool enabled;
    };
    // The colour a button of the panel's looks stands on, if it is one
    // colour and known: inside a group's frame drawn from pieces (the group
    // is painted before its buttons).
    QColor groundOf(const QWidget *button, const QRect &rect) const
    {
        const QWidget *group = button ? button->parentWidget() : nullptr;
        const auto found = grounds_.find(group);
        if (found == grounds_.end())
            return QColor();
        QStyleOption now;
        now.initFrom(group);
        if (found->second.group != group ||
            now.palette.color(QPalette::Window).rgba() != found->second.window ||
            now.state.testFlag(State_Enabled) != found->second.enabled ||
            !found->second.inside.contains(rect.translated(button->pos())))
            return QColor();
        return found->second.colour;
    }
    static constexpr std::size_t kGroundsKept = 64;
    mutable std::map<const QWidget *, Ground> grounds_;
    mutable FaceCache faces_;
};

// The one instance, kept by the application (it outlives every window).
QStyle *panelStyle()
{
    static QPointer<PanelStyle> style;
    if (!style) {
        style = new PanelStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

// Gives a button the panel's focus ring, a group box the panel's frame (and,
// below, a push button one of the panel's looks).
void setPanelStyle(QWidget *widget)
{
    if (widget->style() != panelStyle())
        widget->setStyle(panelStyle());
}

// Gives a push button one of the panel's looks.
void setLook(QPushButton *button, const char *look)
{
    button->setProperty(kLook, QString::fromLatin1(look));
    button->setStyle(panelStyle());
}

namespace {

QPixmap drawPicture(Picture what, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    switch (what) {
    case Picture::Open: {
        // A folder, its flap open.
        p.setPen(QPen(QColor(150, 100, 20), 1));
        p.setBrush(QColor(230, 170, 60));
        p.drawRoundedRect(QRectF(2.5, 5.5, 8, 4), 1, 1);
        p.drawRect(QRectF(2.5, 7.5, 19, 13));
        p.setBrush(QColor(250, 205, 100));
        const QPointF flap[] = {{5.5, 11.5}, {22.5, 11.5}, {20.5, 20.5}, {2.5, 20.5}};
        p.drawPolygon(flap, 4);
        break;
    }
    case Picture::Save: {
        // A diskette: body, label and shutter.
        p.setPen(QPen(QColor(30, 50, 90), 1));
        p.setBrush(QColor(60, 100, 170));
        p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 13, 8));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(7.5, 14.5, 9, 7));
        break;
    }
    case Picture::ReadAll:
    case Picture::SendAll: {
        // A green disc with a white arrow: down reads from the camera, up sends.
        p.setPen(QPen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(50, 170, 60));
        p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const bool down = what == Picture::ReadAll;
        const double tip = down ? 19 : 5, base = 12, tail = down ? 5 : 19;
        const QPointF arrow[] = {{12, tip},    {5.5, base},  {9.5, base}, {9.5, tail},
                                 {14.5, tail}, {14.5, base}, {18.5, base}};
        p.drawPolygon(arrow, 7);
        break;
    }
    }
    return pixmap;
}

}  // namespace

namespace {

// A picture drawn at the size it is shown at, the first time it is shown
// there, and kept: a 48 px copy is drawn only for a screen that needs one.
class PictureEngine final : public QIconEngine {
public:
    explicit PictureEngine(Picture what) : what_(what) {}
    QIconEngine *clone() const override { return new PictureEngine(*this); }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        QPixmap &drawn = drawn_[side];
        if (drawn.isNull())
            drawn = drawPicture(what_, side);
        if (mode == QIcon::Normal || mode == QIcon::Active)
            return drawn;
        // Disabled and selected as the style makes them of the picture.
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), shown);
    }

private:
    Picture what_;
    std::map<int, QPixmap> drawn_;  // by side in device pixels
};

}  // namespace

QIcon pictureIcon(Picture what) { return QIcon(new PictureEngine(what)); }

}  // namespace scc
