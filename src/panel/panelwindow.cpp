#include "panelwindow.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "core/windowhelpers.h"
#include "core/modalgate.h"
#include "panel/panelgroups.h"
#include "panel/panelwindowstyle.h"
#include "protocol/registermap.h"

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

// A label that shows a value: plain text (never taken for markup) in the
// given colours, drawn by the application's style. Style sheets would cost
// each label a style of its own at start-up and on every repaint.
void valueLabel(QLabel *label, const QColor &face, const QColor &text)
{
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

}  // namespace

namespace {

// Room for a caption drawn bold (as a selected toggle draws it) and its padding.
int boldWidth(QWidget *w, const QString &text)
{
    QFont bold = w->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(text) + 20;
}

QLabel *valueBox(const char *name, const QString &what, const BoxColours &colours, QWidget *parent)
{
    auto *box = new QLabel("0", parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    valueLabel(box, colours.face, colours.text);
    // Of fixed size, room for "-128" on one line inside the frame: a new value
    // repaints the box alone instead of having the whole window laid out again.
    box->setFixedSize(box->fontMetrics().horizontalAdvance("-128") + 12,
                      box->fontMetrics().height() + 2 * box->frameWidth());
    box->setAccessibleName("0");
    box->setAccessibleDescription(what + " value");
    return box;
}

}  // namespace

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
                                  const BoxColours &boxColours, QScrollBar *&barOut,
                                  QLabel *&boxOut)
{
    const QString what = QString(levelRegister(b).caption) + " level";
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    boxOut = valueBox(boxName, what, boxColours, column);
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
    setPanelStyle(barOut);  // its groove drawn once for all the bars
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

// The left column: the mode switches.
QVBoxLayout *PanelWindow::buildModeSwitches()
{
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
            Label1[r]->setTextFormat(Qt::PlainText);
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
    return left;
}

// The middle: the level bars.
QHBoxLayout *PanelWindow::buildLevels()
{
    const BoxColours blackOnWhite{Qt::white, Qt::black};
    auto single = [this](QGroupBox *&frame, const char *caption, const char *name) {
        frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto *l = new QHBoxLayout(frame);
        l->setContentsMargins(6, 4, 6, 6);
        return l;
    };
    single(Frame7, levelRegister(LevelBar::Iris).group, "Frame7")
        ->addWidget(levelColumn(LevelBar::Iris, "VrIris", "Label2", blackOnWhite, VrIris, Label2));
    single(Frame8, levelRegister(LevelBar::Mblk).group, "Frame8")
        ->addWidget(levelColumn(LevelBar::Mblk, "VrMblk", "Label3", blackOnWhite, VrMblk, Label3));
    single(Frame9, levelRegister(LevelBar::Dtl).group, "Frame9")
        ->addWidget(levelColumn(LevelBar::Dtl, "VrDtl", "Label4", blackOnWhite, VrDtl, Label4));
    {
        auto *l = single(Frame11, levelRegister(LevelBar::RGain).group, "Frame11");
        l->addWidget(levelColumn(LevelBar::RGain, "VrRGain", "Label6",
                                 {QColor(200, 0, 0), Qt::white}, VrRGain, Label6));
        l->addWidget(levelColumn(LevelBar::BGain, "VrBGain", "Label5",
                                 {QColor(0, 0, 220), Qt::white}, VrBGain, Label5));
    }
    {
        auto *l = single(Frame13, levelRegister(LevelBar::RBlk).group, "Frame13");
        l->addWidget(levelColumn(LevelBar::RBlk, "VrRBlk", "Label8", {QColor(128, 0, 0), Qt::white},
                                 VrRBlk, Label8));
        l->addWidget(levelColumn(LevelBar::BBlk, "VrBBlk", "Label7", {QColor(0, 0, 128), Qt::white},
                                 VrBBlk, Label7));
    }
    auto *levels = new QHBoxLayout;
    levels->setSpacing(6);
    levels->addWidget(Frame7, 1);
    levels->addWidget(Frame8, 1);
    levels->addWidget(Frame9, 1);
    levels->addWidget(Frame11, 2);
    levels->addWidget(Frame13, 2);
    return levels;
}

// The right column: auto, filter, tally, scenes, function buttons.
QVBoxLayout *PanelWindow::buildRightColumn()
{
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
        valueLabel(Label16, Qt::white, Qt::black);
        {
            QPalette palette = Label16->palette();
            palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
            Label16->setPalette(palette);
        }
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
        Label15->setAutoFillBackground(true);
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
    return right;
}

// The top: camera select, scenes' store and copy.
void PanelWindow::buildCameraSelect()
{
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
                l->setTextFormat(Qt::PlainText);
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
}

// The bottom: the file and transfer buttons and the link monitors.
void PanelWindow::buildFileStrip()
{
    Frame18 = new QFrame(this);
    Frame18->setObjectName("Frame18");
    Frame18->setAccessibleName("File and line");
    static_cast<QFrame *>(Frame18)->setFrameShape(QFrame::StyledPanel);
    {
        auto *l = new QHBoxLayout(Frame18);
        l->setContentsMargins(6, 4, 6, 4);
        auto tool = [this](QToolButton *&b, const char *name, Picture picture, const char *what) {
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
            label = new MonitorLabel(text, Frame18);
            label->setObjectName(name);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            const QColor face(0x10, 0x10, 0x10);
            valueLabel(label, face, QColor(0x40, 0xe0, 0x40));
            // The sunken edge in the face colour: the monitor reads as one dark strip.
            QPalette edges = label->palette();
            for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Dark,
                                             QPalette::Mid, QPalette::Shadow})
                edges.setColor(role, face);
            label->setPalette(edges);
            QFont fixed = label->font();
            fixed.setFamilies({QStringLiteral("monospace")});
            fixed.setStyleHint(QFont::TypeWriter);
            label->setFont(fixed);
            label->setContentsMargins(4, 1, 4, 1);
            label->setAccessibleName(text);
            label->setAccessibleDescription(what);
            // Copied from its menu: text selection would draw the label through
            // a text document, at several times the cost of each new text.
            auto *copy = new QAction("&Copy", label);
            connect(copy, &QAction::triggered, label,
                    [label] { QGuiApplication::clipboard()->setText(label->text()); });
            label->addAction(copy);
            label->setContextMenuPolicy(Qt::ActionsContextMenu);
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
}

PanelWindow::PanelWindow(Panel &panel, AutoMessage &autoMessage, QWidget *parent)
    : QWidget(parent), panel_(panel), auto_(autoMessage)
{
    setObjectName("Panel");

    QVBoxLayout *left = buildModeSwitches();
    QHBoxLayout *levels = buildLevels();
    QVBoxLayout *right = buildRightColumn();
    buildCameraSelect();
    buildFileStrip();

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
    for (QGroupBox *g : findChildren<QGroupBox *>())
        setPanelStyle(g);  // the panel's frame

    Timer4.setInterval(kFilterPulseMs);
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

    addCameraKeys(this);
    for (int c = 0; c <= kCameras; ++c)
        Option9->button(c)->setToolTip(Option9->button(c)->accessibleDescription() + " (" +
                                       cameraKey(c).toString(QKeySequence::NativeText) + ")");
    for (int sc = 1; sc <= kScenes; ++sc)
        Option7->button(sc)->setToolTip(Option7->button(sc)->accessibleDescription() + " (" +
                                        sceneKey(sc).toString(QKeySequence::NativeText) + ")");
}

QKeySequence PanelWindow::cameraKey(int camera)
{
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + camera));
}
QKeySequence PanelWindow::sceneKey(int scene)
{
    return QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + scene));
}

// Ctrl+1 .. Ctrl+8 select a camera, Ctrl+0 GROUP; Alt+1 .. Alt+4 recall a
// scene. Each is a click on its button, with all a click does.
void PanelWindow::addCameraKeys(QWidget *window)
{
    auto key = [this, window](const QKeySequence &sequence, QAbstractButton *button,
                              const QString &name) {
        auto *shortcut = new QShortcut(sequence, window);
        shortcut->setObjectName(name);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    };
    for (int c = 0; c <= kCameras; ++c)
        key(cameraKey(c), Option9->button(c), QString("CameraKey%1").arg(c));
    for (int sc = 1; sc <= kScenes; ++sc)
        key(sceneKey(sc), Option7->button(sc), QString("SceneKey%1").arg(sc));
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
    static_cast<MonitorLabel *>(Label10)->showText(text);
}

void PanelWindow::setReceiveMonitor(const QString &text)
{
    static_cast<MonitorLabel *>(Label11)->showText(text);
}

void PanelWindow::setReadAllEnabled(bool on) { Command12->setEnabled(on); }

void PanelWindow::setFilterLabelEnabled(bool on) { Label16->setEnabled(on); }

void PanelWindow::setTallyFrameEnabled(bool on) { Frame19->setEnabled(on); }

void PanelWindow::setCameraTypeLabel(int camera, const QString &text)
{
    if (camera < 1 || camera > kCameras)
        return;
    showValue(Label12[camera], text);
}

void PanelWindow::setCameraIdLabel(int camera, const QString &text)
{
    if (camera < 1 || camera > kCameras)
        return;
    showValue(Label9[camera], text);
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

void PanelWindow::showOption(OptGroup g, int index) { markButton(group(g), index); }

void PanelWindow::showCamera(int camera) { markButton(Option9, camera); }

void PanelWindow::showScene(int scene) { markButton(Option7, scene); }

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
    showValue(box(b), storeText(text));
}

void PanelWindow::showGainLabel(int range, const std::string &text)
{
    if (range < 0 || range > 2)
        return;
    showValue(Label1[range], storeText(text));
}

void PanelWindow::showFilterText(const std::string &text) { showValue(Label16, storeText(text)); }

void PanelWindow::showTallyColour(Rgb colour)
{
    const QColor lamp(colour.r, colour.g, colour.b);
    if (Label15->palette().color(QPalette::Window) != lamp) {
        QPalette palette = Label15->palette();
        palette.setColor(QPalette::Window, lamp);
        Label15->setPalette(palette);
    }
    const QString state = colour == kTallyColour ? "Lit" : "Off";
    if (Label15->accessibleDescription() != state)
        Label15->setAccessibleDescription(state);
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

}  // namespace scc
