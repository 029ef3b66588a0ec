#pragma once
// The panel's own controls: the level bar, the two-arrow step control, the
// link monitor and the mark beside a level bar.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class QToolButton;

namespace scc {

// A level bar: a vertical scroll bar with its high end (127) at the top, as on a
// camera control panel. The top arrow, a click above the thumb, the Up and Page
// Up keys and the wheel turned up (while the bar has the focus) all raise the
// level and move the thumb up.
class LevelScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit LevelScrollBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool stepping_ = false;  // an arrow or the track is held down
};

// A two-arrow step control: the arrow with the raised triangle steps up.
class StepControl : public QWidget {
    Q_OBJECT
public:
    StepControl(const QString &what, QWidget *parent = nullptr);
    QToolButton *up = nullptr;
    QToolButton *down = nullptr;
signals:
    void spinUp();
    void spinDown();
};

// A link monitor: a label that shows bytes as hexadecimal digit pairs, each
// after a blank, and is given a new text up to once a link tick. Such a text
// is drawn from the font's glyphs of the blank and the sixteen digits, looked
// up once, where a label would lay every new text out and shape it; any other
// text (the captions) is drawn as a label draws it. Its sunken edges are to be
// in its face colour (they are not drawn over a hexadecimal text).
//
// Each glyph is drawn once onto the face, at each of the sub-pixel places it
// comes to stand at, and a text's pixels are copied from those pictures: the
// pixels a glyph run would blend onto the face, at a small part of its cost,
// as long as no two characters draw into the same pixel (else, and where the
// face is not one colour or the screen not one pixel to a unit, the glyphs
// are drawn as a run).
class MonitorLabel : public QLabel {
public:
    MonitorLabel(const QString &text, QWidget *parent);

    // Sets the text and the accessible name, only when the text changes. From
    // one hexadecimal text to another only the characters that changed are
    // repainted (consecutive packets share most of their bytes), where a
    // label repaints all of itself.
    void showText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The glyphs, looked up for the font when first needed; false when the
    // font has not all of them or not all of one width.
    bool lookUpGlyphs();
    // Where the first character's cell starts.
    qreal textLeft() const;
    // Where character i of a text whose first cell starts at `left` draws,
    // from left to right (none for a blank or a character past its end), with
    // a pixel more for the edge that antialiasing blends.
    std::pair<int, int> inkOf(const QString &text, int i, qreal left) const;
    // A glyph drawn onto the face at a sub-pixel place (in 64ths of a pixel),
    // and the columns, from the pixel it stands on, it drew into.
    struct Picture {
        QImage image;
        int from = 0, to = 0;
    };
    const Picture &pictureOf(int glyph, int place, int baseline);
    // Copies the characters of text that draw into `part` from their
    // pictures; false, having drawn nothing, where it cannot.
    bool copyGlyphs(QPainter &p, const QString &text, const QRegion &part, int baseline);

    QRawFont raw_;
    std::array<quint32, 17> glyphs_{};  // " 0123456789ABCDEF"
    // Where each of them draws, from its cell's left edge.
    std::array<std::pair<qreal, qreal>, 17> ink_{};
    qreal advance_ = 0;  // of every one of them, in a fixed-width font
    int indent_ = 0;     // of the text from the contents' left edge
    // Drawn when first needed, for a font, face and text colour and height,
    // and shared by the monitors that draw alike (forgotten when the font,
    // the style or the palette changes).
    struct Pictures {
        std::vector<Picture> pictures;
        std::array<int, 64> places{};  // the picture each 64th of a pixel is drawn with
        QRgb face = 0, pen = 0;
        int height = 0;
    };
    std::shared_ptr<Pictures> pictures_;
    QImage line_;  // the text composed, as large as the contents
};

// A short line beside a level bar that marks the middle of its travel. The
// marks beside bars of one height look alike: drawn once, and each of them
// fills the pixels the lines cover.
class CentreMark : public QWidget {
public:
    explicit CentreMark(QScrollBar *bar, QWidget *parent = nullptr) : QWidget(parent), bar_(bar)
    {
        setFixedWidth(8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QScrollBar *bar_;
};

}  // namespace scc
