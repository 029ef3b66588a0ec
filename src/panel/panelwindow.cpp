#include "panelwindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include "core/windowhelpers.h"
#include "core/modalgate.h"
#include "panel/panelgroups.h"

namespace scc {

namespace {

// A hidden optional group keeps its place, so the controls around it do not move
// when another camera type is selected and a click lands where it aims.
void keepPlaceWhenHidden(QWidget *w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

QString css(Rgb c)
{
    return QString("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

// How the panel's own buttons are drawn, chosen by the button's "look"
// property: "toggle" for the mode switches, COPY and STORE (a lit amber face when
// selected), "colour" for the camera and scene buttons (the face colour the panel
// gives them, in the "face" property). Any other button is drawn by the
// application's style. Drawn here rather than by style sheets, which cost a good
// part of the start-up.
constexpr const char *kLook = "look";
constexpr const char *kFace = "face";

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

class PanelButtonStyle final : public QProxyStyle {
public:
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
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(border, width));
        painter->setBrush(face);
        const qreal half = width / 2;
        painter->drawRoundedRect(QRectF(option->rect).adjusted(half, half, -half, -half), 3, 3);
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
};

// The one instance, kept by the application (it outlives every window).
QStyle *panelButtonStyle()
{
    static QPointer<PanelButtonStyle> style;
    if (!style) {
        style = new PanelButtonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// Gives a button the panel's focus ring (and, below, a push button one of the
// panel's looks).
void setPanelStyle(QAbstractButton *button)
{
    if (button->style() != panelButtonStyle())
        button->setStyle(panelButtonStyle());
}

// Gives a push button one of the panel's looks.
void setLook(QPushButton *button, const char *look)
{
    button->setProperty(kLook, QString::fromLatin1(look));
    button->setStyle(panelButtonStyle());
}

} // namespace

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

namespace {

// A short line beside a level bar that marks the middle of its travel.
class CentreMark : public QWidget {
public:
    explicit CentreMark(QScrollBar *bar, QWidget *parent = nullptr) : QWidget(parent), bar_(bar)
    {
        setFixedWidth(8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(40, 40, 40), 2));
        const int y = bar_->geometry().center().y() - geometry().top();
        p.drawLine(0, y, width(), y);
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.drawLine(width() / 2, 4, width() / 2, height() - 4);
    }

private:
    QScrollBar *bar_;
};

// Room for a caption drawn bold (as a selected toggle draws it) and its padding.
int boldWidth(QWidget *w, const QString &text)
{
    QFont bold = w->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(text) + 20;
}

QLabel *valueBox(const char *name, const QString &what, const QString &style, QWidget *parent)
{
    auto *box = new QLabel("0", parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance("-128") + 12);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setStyleSheet(style);
    box->setAccessibleName("0");
    box->setAccessibleDescription(what + " value");
    return box;
}

// The pictures of the file and line buttons, drawn here: looking them up in the
// desktop's icon theme costs more at start-up than the rest of the panel.
enum class Picture { Open, Save, ReadAll, SendAll };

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
        const double tip = down ? 19 : 5, base = down ? 12 : 12, tail = down ? 5 : 19;
        const QPointF arrow[] = {{12, tip}, {5.5, base}, {9.5, base}, {9.5, tail},
                                 {14.5, tail}, {14.5, base}, {18.5, base}};
        p.drawPolygon(arrow, 7);
        break;
    }
    }
    return pixmap;
}

QIcon pictureIcon(Picture what)
{
    QIcon icon;
    for (int size : {24, 48})
        icon.addPixmap(drawPicture(what, size));
    return icon;
}

} // namespace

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

// ---------------------------------------------------------------- the panel

QGroupBox *PanelWindow::optionGroup(OptGroup g, QButtonGroup *&out)
{
    const PanelGroup &group = panelGroup(g);
    const QString caption = group.caption;
    const char *groupName = group.groupName;
    const int columns = group.columns;
    auto *frame = new QGroupBox(caption, this);
    frame->setObjectName(group.frameName);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    out = new QButtonGroup(frame);
    out->setObjectName(groupName);
    out->setExclusive(true);
    for (int n = 0; n < group.count; ++n) {
        const int index = group.options[static_cast<std::size_t>(n)].index;
        const QString text = group.options[static_cast<std::size_t>(n)].caption;
        auto *b = new QPushButton(text, frame);
        b->setObjectName(QString("%1_%2").arg(groupName).arg(index));
        b->setCheckable(true);
        setLook(b, "toggle");
        b->setMinimumWidth(boldWidth(b, text));
        b->setAccessibleDescription(caption);
        out->addButton(b, index);
        grid->addWidget(b, n / columns, n % columns);
    }
    groups_[static_cast<int>(g)] = out;
    connect(out, &QButtonGroup::idToggled, this, [this, g](int id, bool checked) {
        if (checked)
            panel_.selectOption(g, id);
    });
    return frame;
}

QWidget *PanelWindow::levelColumn(LevelBar b, const char *barName, const char *boxName,
                                  const QString &what, const QString &boxStyle,
                                  QScrollBar *&barOut, QLabel *&boxOut)
{
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    boxOut = valueBox(boxName, what, boxStyle, column);
    v->addWidget(boxOut, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    barOut = new LevelScrollBar(column);
    barOut->setObjectName(barName);
    barOut->setRange(kLevelMin, kLevelMax);
    barOut->setSingleStep(1);
    barOut->setPageStep(16);
    // 127 at the top (LevelScrollBar). Only the position where a drag ends counts.
    barOut->setTracking(false);
    barOut->setValue(0);
    barOut->setMinimumHeight(160);
    barOut->setMinimumWidth(22);
    barOut->setFocusPolicy(Qt::StrongFocus);
    barOut->setAccessibleName(what);
    barOut->setAccessibleDescription(what + ", -128 to 127");
    auto *mark = new CentreMark(barOut, column);
    row->addStretch(1);
    row->addWidget(barOut, 0);
    row->addWidget(mark, 0);
    row->addStretch(1);
    v->addLayout(row, 1);

    bars_[static_cast<int>(b)] = barOut;
    boxes_[static_cast<int>(b)] = boxOut;
    connect(barOut, &QScrollBar::valueChanged, this,
            [this, b](int value) { panel_.setLevel(b, value); });
    return column;
}

PanelWindow::PanelWindow(Panel &panel, AutoMessage &autoMessage, QWidget *parent)
    : QWidget(parent), panel_(panel), auto_(autoMessage)
{
    setObjectName("Panel");

    // ---- mode switches (left column)
    Frame6 = optionGroup(OptGroup::Bar, OptBar);
    Frame5 = optionGroup(OptGroup::Dtl, OptDtl);
    Frame3 = optionGroup(OptGroup::Sht, OptSht);
    Frame2 = optionGroup(OptGroup::Gain, OptGain);
    {
        auto *grid = static_cast<QGridLayout *>(Frame2->layout());
        static const char *what[3] = {"LOW gain", "MID gain", "HIGH gain"};
        static const char *initial[3] = {"0dB", "9dB", "18dB"};
        for (int r = 0; r < 3; ++r) {
            Label1[r] = new QLabel(initial[r], Frame2);
            Label1[r]->setObjectName(QString("Label1_%1").arg(r));
            Label1[r]->setAlignment(Qt::AlignCenter);
            Label1[r]->setAccessibleName(initial[r]);
            Label1[r]->setAccessibleDescription(what[r]);
            grid->addWidget(Label1[r], 1, r);
        }
        SpinButton1 = new StepControl("Gain step", Frame2);
        SpinButton1->setObjectName("SpinButton1");
        grid->addWidget(SpinButton1, 0, 3, 2, 1, Qt::AlignCenter);
        connect(SpinButton1, &StepControl::spinUp, this, [this] { panel_.SpinButton1_SpinUp(); });
        connect(SpinButton1, &StepControl::spinDown, this,
                [this] { panel_.SpinButton1_SpinDown(); });
    }
    Frame1 = optionGroup(OptGroup::White, OptWhite);
    Frame4 = optionGroup(OptGroup::Iris, OptIris);
    Frame12 = optionGroup(OptGroup::Monsel, OptMonsel);
    keepPlaceWhenHidden(Frame12);

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    for (QGroupBox *g : {Frame6, Frame5, Frame3, Frame2, Frame1, Frame4, Frame12})
        left->addWidget(g);
    left->addStretch(1);

    // ---- level bars (middle)
    const QString blackOnWhite = "QLabel { background: white; color: black; }";
    auto single = [this](QGroupBox *&frame, const char *caption, const char *name) {
        frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto *l = new QHBoxLayout(frame);
        l->setContentsMargins(6, 4, 6, 6);
        return l;
    };
    single(Frame7, "IRIS", "Frame7")
        ->addWidget(levelColumn(LevelBar::Iris, "VrIris", "Label2", "IRIS level", blackOnWhite,
                                VrIris, Label2));
    single(Frame8, "M.BLK", "Frame8")
        ->addWidget(levelColumn(LevelBar::Mblk, "VrMblk", "Label3", "M.BLK level", blackOnWhite,
                                VrMblk, Label3));
    single(Frame9, "DTL", "Frame9")
        ->addWidget(levelColumn(LevelBar::Dtl, "VrDtl", "Label4", "DTL level", blackOnWhite,
                                VrDtl, Label4));
    {
        auto *l = single(Frame11, "GAIN", "Frame11");
        l->addWidget(levelColumn(LevelBar::RGain, "VrRGain", "Label6", "R GAIN level",
                                 "QLabel { background: rgb(200,0,0); color: white; }", VrRGain,
                                 Label6));
        l->addWidget(levelColumn(LevelBar::BGain, "VrBGain", "Label5", "B GAIN level",
                                 "QLabel { background: rgb(0,0,220); color: white; }", VrBGain,
                                 Label5));
    }
    {
        auto *l = single(Frame13, "BLACK", "Frame13");
        l->addWidget(levelColumn(LevelBar::RBlk, "VrRBlk", "Label8", "R BLACK level",
                                 "QLabel { background: rgb(128,0,0); color: white; }", VrRBlk,
                                 Label8));
        l->addWidget(levelColumn(LevelBar::BBlk, "VrBBlk", "Label7", "B BLACK level",
                                 "QLabel { background: rgb(0,0,128); color: white; }", VrBBlk,
                                 Label7));
    }
    auto *levels = new QHBoxLayout;
    levels->setSpacing(6);
    levels->addWidget(Frame7, 1);
    levels->addWidget(Frame8, 1);
    levels->addWidget(Frame9, 1);
    levels->addWidget(Frame11, 2);
    levels->addWidget(Frame13, 2);

    // ---- right column: auto, filter, tally, scenes, function buttons
    Frame15 = new QGroupBox("AUTO", this);
    Frame15->setObjectName("Frame15");
    {
        auto *l = new QHBoxLayout(Frame15);
        l->setContentsMargins(6, 4, 6, 6);
        Command8 = new QPushButton("WHITE", Frame15);
        Command8->setObjectName("Command8");
        Command8->setAccessibleDescription("Auto white balance");
        Command7 = new QPushButton("BLACK", Frame15);
        Command7->setObjectName("Command7");
        Command7->setAccessibleDescription("Auto black balance");
        l->addWidget(Command8);
        l->addWidget(Command7);
        connect(Command8, &QPushButton::clicked, this, [this] { auto_.Command8_Click(); });
        connect(Command7, &QPushButton::clicked, this, [this] { auto_.Command7_Click(); });
    }

    Frame17 = new QGroupBox("FILTER", this);
    Frame17->setObjectName("Frame17");
    keepPlaceWhenHidden(Frame17);
    {
        auto *l = new QHBoxLayout(Frame17);
        l->setContentsMargins(6, 4, 6, 6);
        Label16 = new QLabel("un-known", Frame17);
        Label16->setObjectName("Label16");
        Label16->setAlignment(Qt::AlignCenter);
        Label16->setFrameShape(QFrame::Panel);
        Label16->setFrameShadow(QFrame::Sunken);
        Label16->setStyleSheet("QLabel { background: white; color: black; }"
                               "QLabel:disabled { color: #909090; }");
        Label16->setMinimumWidth(Label16->fontMetrics().horizontalAdvance("5600K+1/64ND") + 12);
        Label16->setFixedHeight(Label16->fontMetrics().height() + 12);
        Label16->setAccessibleName("un-known");
        Label16->setAccessibleDescription("Filter position");
        SpinButton2 = new StepControl("Filter position", Frame17);
        SpinButton2->setObjectName("SpinButton2");
        l->addWidget(Label16, 1);
        l->addWidget(SpinButton2);
        connect(SpinButton2, &StepControl::spinUp, this, [this] { panel_.SpinButton2_SpinUp(); });
        connect(SpinButton2, &StepControl::spinDown, this,
                [this] { panel_.SpinButton2_SpinDown(); });
    }

    Frame19 = new QGroupBox("TALLY/CALL", this);
    Frame19->setObjectName("Frame19");
    keepPlaceWhenHidden(Frame19);
    {
        auto *l = new QHBoxLayout(Frame19);
        l->setContentsMargins(6, 4, 6, 6);
        Command9 = new QPushButton("CALL", Frame19);
        Command9->setObjectName("Command9");
        Command9->setAccessibleDescription("Call signal, held while pressed");
        Label15 = new QLabel(Frame19);
        Label15->setObjectName("Label15");
        Label15->setFixedSize(28, 28);
        Label15->setFrameShape(QFrame::Panel);
        Label15->setFrameShadow(QFrame::Sunken);
        Label15->setAccessibleName("Tally lamp");
        l->addWidget(Command9, 1);
        l->addWidget(Label15);
        connect(Command9, &QPushButton::pressed, this, [this] { panel_.Command9_MouseDown(); });
        connect(Command9, &QPushButton::released, this, [this] { panel_.Command9_MouseUp(); });
        Command9->installEventFilter(this);
    }

    Frame10 = new QGroupBox("SCENE FILE", this);
    Frame10->setObjectName("Frame10");
    {
        auto *rows = new QVBoxLayout(Frame10);
        rows->setContentsMargins(6, 4, 6, 6);
        rows->setSpacing(4);
        auto *scenes = new QHBoxLayout;
        scenes->setSpacing(4);
        Option7 = new QButtonGroup(Frame10);
        Option7->setObjectName("Option7");
        for (int s = 1; s <= kScenes; ++s) {
            auto *b = new QPushButton(QString::number(s), Frame10);
            b->setObjectName(QString("Option7_%1").arg(s));
            b->setCheckable(true);
            setLook(b, "colour");
            b->setAccessibleDescription(QString("Scene %1").arg(s));
            Option7->addButton(b, s);
            scenes->addWidget(b, 1);
        }
        ScnStore = new QPushButton("STORE", Frame10);
        ScnStore->setObjectName("ScnStore");
        ScnStore->setCheckable(true);
        setLook(ScnStore, "toggle");
        ScnStore->setMinimumWidth(boldWidth(ScnStore, "STORE"));
        Command2 = new QPushButton("CLEAR", Frame10);
        Command2->setObjectName("Command2");
        Command1 = new QPushButton("PRESET", Frame10);
        Command1->setObjectName("Command1");
        auto *actions = new QHBoxLayout;
        actions->setSpacing(4);
        for (QPushButton *b : {ScnStore, Command2, Command1})
            actions->addWidget(b, 1);
        rows->addLayout(scenes);
        rows->addLayout(actions);
        connect(Option7, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
            if (checked)
                panel_.selectScene(id);
        });
        connect(ScnStore, &QPushButton::toggled, this,
                [this](bool on) { panel_.ScnStore_Click(on); });
        connect(Command2, &QPushButton::clicked, this, [this] { panel_.Command2_Click(); });
        connect(Command1, &QPushButton::clicked, this, [this] { panel_.Command1_Click(); });
    }

    Command5 = new QPushButton("FUNC", this);
    Command5->setObjectName("Command5");
    Command6 = new QPushButton("LENS", this);
    Command6->setObjectName("Command6");
    Command3 = new QPushButton("1Page to CAM", this);
    Command3->setObjectName("Command3");
    connect(Command5, &QPushButton::clicked, this, &PanelWindow::funcClicked);
    connect(Command6, &QPushButton::clicked, this, &PanelWindow::lensClicked);
    connect(Command3, &QPushButton::clicked, this, &PanelWindow::pageToCamClicked);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(Frame15);
    right->addWidget(Frame17);
    right->addWidget(Frame19);
    right->addWidget(Frame10);
    {
        auto *buttons = new QGridLayout;
        buttons->setSpacing(4);
        buttons->addWidget(Command5, 0, 0);
        buttons->addWidget(Command6, 0, 1);
        buttons->addWidget(Command3, 1, 0, 1, 2);
        right->addLayout(buttons);
    }
    right->addStretch(1);

    // ---- camera select (top)
    Frame14 = new QGroupBox("CAMERA SELECT", this);
    Frame14->setObjectName("Frame14");
    {
        auto *grid = new QGridLayout(Frame14);
        grid->setContentsMargins(6, 4, 6, 6);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        Option9 = new QButtonGroup(Frame14);
        Option9->setObjectName("Option9");
        auto *groupButton = new QPushButton("GROUP", Frame14);
        groupButton->setObjectName("Option9_0");
        groupButton->setCheckable(true);
        setLook(groupButton, "colour");
        groupButton->setAccessibleDescription("All cameras");
        Option9->addButton(groupButton, 0);
        grid->addWidget(groupButton, 0, 0);
        Label13 = new QLabel("TYPE", Frame14);
        Label13->setObjectName("Label13");
        Label14 = new QLabel("ID", Frame14);
        Label14->setObjectName("Label14");
        grid->addWidget(Label13, 1, 0, Qt::AlignRight);
        grid->addWidget(Label14, 2, 0, Qt::AlignRight);
        for (int c = 1; c <= kCameras; ++c) {
            auto *b = new QPushButton(QString::number(c), Frame14);
            b->setObjectName(QString("Option9_%1").arg(c));
            b->setCheckable(true);
            setLook(b, "colour");
            b->setMinimumWidth(56);
            b->setAccessibleDescription(QString("Camera %1").arg(c));
            Option9->addButton(b, c);
            grid->addWidget(b, 0, c);
            Label12[c] = new QLabel(Frame14);
            Label12[c]->setObjectName(QString("Label12_%1").arg(c));
            Label9[c] = new QLabel(Frame14);
            Label9[c]->setObjectName(QString("Label9_%1").arg(c));
            for (QLabel *l : {Label12[c], Label9[c]}) {
                l->setAlignment(Qt::AlignCenter);
                l->setFrameShape(QFrame::Panel);
                l->setFrameShadow(QFrame::Sunken);
                l->setMinimumHeight(l->fontMetrics().height() + 4);
            }
            Label12[c]->setAccessibleDescription(QString("Camera %1 type").arg(c));
            Label9[c]->setAccessibleDescription(QString("Camera %1 ID").arg(c));
            grid->addWidget(Label12[c], 1, c);
            grid->addWidget(Label9[c], 2, c);
            grid->setColumnStretch(c, 1);
        }
        CamCopy = new QPushButton("COPY", Frame14);
        CamCopy->setObjectName("CamCopy");
        CamCopy->setCheckable(true);
        setLook(CamCopy, "toggle");
        CamCopy->setMinimumWidth(boldWidth(CamCopy, "COPY"));
        grid->addWidget(CamCopy, 0, kCameras + 1);
        connect(Option9, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
            if (checked)
                panel_.selectCamera(id);
        });
        connect(CamCopy, &QPushButton::toggled, this,
                [this](bool on) { panel_.CamCopy_Click(on); });
    }

    // ---- link strip (bottom)
    Frame18 = new QFrame(this);
    Frame18->setObjectName("Frame18");
    Frame18->setAccessibleName("File and line");
    static_cast<QFrame *>(Frame18)->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QHBoxLayout(Frame18);
        l->setContentsMargins(6, 4, 6, 4);
        auto tool = [this](QToolButton *&b, const char *name, Picture picture,
                           const char *what) {
            b = new QToolButton(Frame18);
            b->setObjectName(name);
            b->setIcon(pictureIcon(picture));
            b->setIconSize(QSize(24, 24));
            b->setToolTip(what);
            b->setAccessibleName(what);
            return b;
        };
        l->addWidget(tool(Command10, "Command10", Picture::Open, "Open setup file"));
        l->addWidget(tool(Command11, "Command11", Picture::Save, "Save setup file"));
        l->addWidget(tool(Command12, "Command12", Picture::ReadAll, "Read all from camera"));
        l->addWidget(tool(Command13, "Command13", Picture::SendAll, "Send all to camera"));
        connect(Command10, &QToolButton::clicked, this, &PanelWindow::openClicked);
        connect(Command11, &QToolButton::clicked, this, &PanelWindow::saveClicked);
        connect(Command12, &QToolButton::clicked, this, &PanelWindow::readAllClicked);
        connect(Command13, &QToolButton::clicked, this, &PanelWindow::sendAllClicked);
        l->addSpacing(12);
        auto monitor = [this](QLabel *&label, const char *name, const char *text,
                              const char *what) {
            label = new QLabel(text, Frame18);
            label->setObjectName(name);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setStyleSheet("QLabel { background: #101010; color: #40e040;"
                                 " font-family: monospace; padding: 1px 4px; }");
            label->setAccessibleName(text);
            label->setAccessibleDescription(what);
            // The text changes on every write and read of the line. A label of
            // fixed size only repaints itself then; one that may grow would have
            // the whole window laid out again each time. Sixteen bytes fit, a
            // longer text is cut (the link monitor shows it whole).
            label->ensurePolished();
            const QMargins m = label->contentsMargins();
            label->setFixedSize(
                label->fontMetrics().horizontalAdvance(QString(" 00").repeated(16)) + m.left() +
                    m.right() + 10,
                label->fontMetrics().height() + m.top() + m.bottom() + 6);
            return label;
        };
        l->addWidget(monitor(Label10, "Label10", "Send Data", "Last data sent"));
        l->addWidget(monitor(Label11, "Label11", "Recieve Data", "Last data received"));
        l->addStretch(1);
    }

    // Groups that share a caption say what they hold.
    Frame2->setAccessibleDescription("Gain range and step");
    Frame11->setAccessibleDescription("Red and blue gain levels");
    Frame4->setAccessibleDescription("Iris mode");
    Frame7->setAccessibleDescription("Iris level");
    Frame5->setAccessibleDescription("Detail switch");
    Frame9->setAccessibleDescription("Detail level");
    Frame13->setAccessibleDescription("Red and blue black levels");

    // ---- the whole
    auto *middle = new QHBoxLayout;
    middle->setSpacing(8);
    middle->addLayout(left, 0);
    middle->addLayout(levels, 1);
    middle->addLayout(right, 0);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(8);
    outer->addWidget(Frame14);
    outer->addLayout(middle, 1);
    outer->addWidget(Frame18);

    setKeyboard();

    Timer4.setInterval(500);
    connect(&Timer4, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            panel_.Timer4_Timer();
    });

    panel_.setView(this);
}

void PanelWindow::setKeyboard()
{
    // Tab goes through the panel as it is drawn: camera select, the left
    // column, the levels, the right column, the file strip.
    std::vector<QWidget *> order;
    auto buttons = [&order](QButtonGroup *group) {
        for (QAbstractButton *b : group->buttons())
            order.push_back(b);
    };
    buttons(Option9);
    order.push_back(CamCopy);
    for (QButtonGroup *group : {OptBar, OptDtl, OptSht, OptGain}) {
        buttons(group);
        if (group == OptGain)
            order.insert(order.end(), {SpinButton1->up, SpinButton1->down});
    }
    for (QButtonGroup *group : {OptWhite, OptIris, OptMonsel})
        buttons(group);
    order.insert(order.end(), {VrIris, VrMblk, VrDtl, VrRGain, VrBGain, VrRBlk, VrBBlk});
    order.insert(order.end(), {Command8, Command7, SpinButton2->up, SpinButton2->down, Command9});
    buttons(Option7);
    order.insert(order.end(), {ScnStore, Command2, Command1, Command5, Command6, Command3});
    order.insert(order.end(), {Command10, Command11, Command12, Command13});
    for (std::size_t k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);

    // Every button shows where the keyboard is.
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        setPanelStyle(b);

    // Ctrl+1 .. Ctrl+8 select a camera, Ctrl+0 GROUP; Alt+1 .. Alt+4 recall a
    // scene. Each is a click on its button, with all a click does.
    auto key = [this](QKeySequence sequence, QAbstractButton *button, const QString &name) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setObjectName(name);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        button->setToolTip(button->accessibleDescription() + " (" +
                           sequence.toString(QKeySequence::NativeText) + ")");
    };
    for (int c = 0; c <= kCameras; ++c)
        key(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + c)), Option9->button(c),
            QString("CameraKey%1").arg(c));
    for (int sc = 1; sc <= kScenes; ++sc)
        key(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + sc)), Option7->button(sc),
            QString("SceneKey%1").arg(sc));
}

bool PanelWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Command9 && Command9->isEnabled() &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonPress)
                panel_.Command9_MouseDown();
            else
                panel_.Command9_MouseUp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PanelWindow::~PanelWindow()
{
    Timer4.stop();
    panel_.setView(nullptr);
}

// ---------------------------------------------------------------- the main window's calls

void PanelWindow::setSendMonitor(const QString &text)
{
    Label10->setText(text);
    Label10->setAccessibleName(text);
}

void PanelWindow::setReceiveMonitor(const QString &text)
{
    Label11->setText(text);
    Label11->setAccessibleName(text);
}

void PanelWindow::setReadAllEnabled(bool on)
{
    Command12->setEnabled(on);
}

void PanelWindow::setFilterLabelEnabled(bool on)
{
    Label16->setEnabled(on);
}

void PanelWindow::setTallyFrameEnabled(bool on)
{
    Frame19->setEnabled(on);
}

void PanelWindow::setCameraTypeLabel(int camera, const QString &text)
{
    if (camera < 1 || camera > kCameras)
        return;
    Label12[camera]->setText(text);
    Label12[camera]->setAccessibleName(text);
}

void PanelWindow::setCameraIdLabel(int camera, const QString &text)
{
    if (camera < 1 || camera > kCameras)
        return;
    Label9[camera]->setText(text);
    Label9[camera]->setAccessibleName(text);
}

// ---------------------------------------------------------------- PanelView

void PanelWindow::markButton(QButtonGroup *group, int id)
{
    const QSignalBlocker block(group);
    QAbstractButton *button = group->button(id);
    if (button) {
        const QSignalBlocker blockButton(button);
        button->setChecked(true);
        return;
    }
    // No selection: the exclusive group must let go of its checked button.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons()) {
        const QSignalBlocker blockButton(b);
        b->setChecked(false);
    }
    group->setExclusive(true);
}

void PanelWindow::showOption(OptGroup g, int index)
{
    markButton(group(g), index);
}

void PanelWindow::showCamera(int camera)
{
    markButton(Option9, camera);
}

void PanelWindow::showScene(int scene)
{
    markButton(Option7, scene);
}

void PanelWindow::setButtonColour(QAbstractButton *button, Rgb colour)
{
    if (!button)
        return;
    const QColor face(colour.r, colour.g, colour.b);
    if (button->property(kFace).value<QColor>() == face)
        return;
    button->setProperty(kFace, face);
    button->update();
}

void PanelWindow::showCameraColour(int camera, Rgb colour)
{
    setButtonColour(Option9->button(camera), colour);
}

void PanelWindow::showSceneColour(int scene, Rgb colour)
{
    setButtonColour(Option7->button(scene), colour);
}

void PanelWindow::showLevel(LevelBar b, int value)
{
    const QSignalBlocker block(bar(b));
    bar(b)->setValue(value);
}

void PanelWindow::showLevelBox(LevelBar b, const std::string &text)
{
    box(b)->setText(storeText(text));
    box(b)->setAccessibleName(storeText(text));
}

void PanelWindow::showGainLabel(int range, const std::string &text)
{
    if (range < 0 || range > 2)
        return;
    Label1[range]->setText(storeText(text));
    Label1[range]->setAccessibleName(storeText(text));
}

void PanelWindow::showFilterText(const std::string &text)
{
    Label16->setText(storeText(text));
    Label16->setAccessibleName(storeText(text));
}

void PanelWindow::showTallyColour(Rgb colour)
{
    Label15->setStyleSheet(QString("QLabel { background: %1; border-radius: 3px; }").arg(css(colour)));
    Label15->setAccessibleDescription(colour == kTallyColour ? "Lit" : "Off");
}

void PanelWindow::showFrame(PanelFrame frame, bool visible)
{
    switch (frame) {
    case PanelFrame::Monitor: Frame12->setVisible(visible); break;
    case PanelFrame::Filter: Frame17->setVisible(visible); break;
    case PanelFrame::Tally: Frame19->setVisible(visible); break;
    }
}

void PanelWindow::showCameraLabels(int camera, const std::string &type, const std::string &id)
{
    setCameraTypeLabel(camera, storeText(type));
    setCameraIdLabel(camera, storeText(id));
}

void PanelWindow::showCamCopy(bool pressed)
{
    const QSignalBlocker block(CamCopy);
    CamCopy->setChecked(pressed);
}

void PanelWindow::showScnStore(bool pressed)
{
    const QSignalBlocker block(ScnStore);
    ScnStore->setChecked(pressed);
}

void PanelWindow::setTimer4Running(bool on)
{
    if (on)
        Timer4.start();
    else
        Timer4.stop();
}

} // namespace scc
