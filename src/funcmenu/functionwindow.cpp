#include "functionwindow.h"

#include <QAccessible>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/windowhelpers.h"

namespace scc {

namespace {

QLabel *heading(const QString &caption, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

SpinButton::SpinButton(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    up_->setToolTip(tr("Increase"));
    up_->setFixedSize(28, 15);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    down_->setToolTip(tr("Decrease"));
    down_->setFixedSize(28, 15);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, &SpinButton::increase);
    connect(down_, &QToolButton::clicked, this, &SpinButton::decrease);
}

FunctionWindow::FunctionWindow(FuncMenu &menu, QWidget *parent)
    : QWidget(parent, Qt::Window), menu_(menu)
{
    reportAs("scc::FunctionWindow", QAccessible::Window);
    setObjectName("Form2");
    setWindowTitle("Function");

    auto *label1 = heading("FUNCTION LIST", "Label1", this);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setAccessibleName(tr("Function list"));
    list1_->setMinimumWidth(200);
    QFont fixed("Monospace");
    fixed.setStyleHint(QFont::TypeWriter);
    list1_->setFont(fixed);  // keeps the "s:" and blank prefixes aligned

    auto *label6 = new QLabel("Note:", this);
    label6->setObjectName("Label6");
    label7_ = new QLabel(this);
    label7_->setObjectName("Label7");
    label7_->setWordWrap(true);
    label7_->setTextFormat(Qt::PlainText);
    label7_->setAccessibleDescription(tr("Note of the camera type"));
    auto *noteRow = new QHBoxLayout;
    noteRow->addWidget(label6);
    noteRow->addWidget(label7_, 1);

    auto *left = new QVBoxLayout;
    left->addWidget(label1);
    left->addWidget(list1_, 1);
    left->addLayout(noteRow);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    grid->addWidget(heading("ITEM LIST", "Label2", this), 0, 0);
    grid->addWidget(heading("MODE/VALUE", "Label3", this), 0, 1, 1, 2);
    for (int row = 1; row <= kRows; ++row) {
        auto *name = new QLabel(this);
        name->setObjectName(QString("Label4_%1").arg(row));
        name->setMinimumWidth(150);
        name->setTextFormat(Qt::PlainText);
        name->setAccessibleDescription(tr("Name of item %1").arg(row));
        auto *value = new QLabel(this);
        value->setObjectName(QString("Label5_%1").arg(row));
        value->setMinimumWidth(110);
        value->setTextFormat(Qt::PlainText);
        value->setFrameShape(QFrame::StyledPanel);
        value->setFrameShadow(QFrame::Sunken);
        auto *spin = new SpinButton(this);
        spin->setObjectName(QString("SpinButton1_%1").arg(row));
        label4_[row] = name;
        label5_[row] = value;
        spin_[row] = spin;
        grid->addWidget(name, row, 0);
        grid->addWidget(value, row, 1);
        grid->addWidget(spin, row, 2);
        connect(spin, &SpinButton::increase, this, [this, row] { menu_.SpinUp(row); });
        connect(spin, &SpinButton::decrease, this, [this, row] { menu_.SpinDown(row); });
    }
    grid->setRowStretch(kRows + 1, 1);

    command1_ = new QPushButton("Ok", this);
    command1_->setObjectName("Command1");
    connect(command1_, &QPushButton::clicked, this, &QWidget::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);

    auto *right = new QVBoxLayout;
    right->addLayout(grid);
    right->addLayout(buttons);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    top->addLayout(right);

    connect(list1_, &QListWidget::currentRowChanged, this,
            [this](int row) { menu_.List1_Click(row); });

    menu_.setView(this);
    // Show what the logic already holds.
    setNote(menu_.note());
    setFunctionList(menu_.entries());
    setSelectedFunction(menu_.selected());
    for (int row = 1; row <= kRows; ++row) {
        setItemName(row, menu_.itemName(row));  // also names the row's value and arrows
        setItemValue(row, menu_.itemValue(row));
    }
}

// Escape closes the window as Ok does.
void FunctionWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

FunctionWindow::~FunctionWindow() { menu_.setView(nullptr); }

void FunctionWindow::setNote(const std::string &note) { showValue(label7_, storeText(note)); }

void FunctionWindow::setFunctionList(const std::vector<std::string> &entries)
{
    const QSignalBlocker block(list1_);
    list1_->clear();
    for (const auto &entry : entries)
        list1_->addItem(storeText(entry));
    list1_->setCurrentRow(-1);
}

void FunctionWindow::setSelectedFunction(int position)
{
    const QSignalBlocker block(list1_);
    list1_->setCurrentRow(position);
}

void FunctionWindow::setItemName(int row, const std::string &name)
{
    if (row < 1 || row > kRows)
        return;
    const QString shown = storeText(name);
    label4_[row]->setText(shown);
    label4_[row]->setAccessibleName(shown);
    // The value and the arrows of a row say which item they belong to, by its
    // name while it has one ("GAMMA step up").
    const QString what = shown.trimmed().isEmpty() ? tr("Item %1").arg(row) : shown.trimmed();
    label5_[row]->setAccessibleDescription(tr("%1 value").arg(what));
    spin_[row]->setAccessibleName(tr("%1 step").arg(what));
    spin_[row]->upButton()->setAccessibleName(tr("%1 step up").arg(what));
    spin_[row]->downButton()->setAccessibleName(tr("%1 step down").arg(what));
}

void FunctionWindow::setItemValue(int row, const std::string &value)
{
    if (row < 1 || row > kRows)
        return;
    showValue(label5_[row], storeText(value));
}

}  // namespace scc
