#include "camerasetdialog.h"

#include <algorithm>

#include <QAccessible>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/windowhelpers.h"

namespace scc {

CameraSetDialog::CameraSetDialog(CameraSet &logic, QWidget *parent)
    : QWidget(parent, Qt::Window), logic_(logic)
{
    reportAs("scc::CameraSetDialog", QAccessible::Dialog);
    setObjectName("Form4");
    setWindowTitle("Camera set");

    auto *label6 = new QLabel("Type list", this);
    label6->setObjectName("Label6");
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setAccessibleName(tr("Type list"));
    list1_->setMinimumWidth(110);
    label6->setBuddy(list1_);
    noTypes_ = new QLabel(this);
    noTypes_->setObjectName("noTypes");
    noTypes_->setTextFormat(Qt::PlainText);
    noTypes_->setWordWrap(true);
    noTypes_->setMaximumWidth(240);
    noTypes_->setAccessibleDescription(tr("Why the type list is empty"));

    auto *label1 = new QLabel("Note:", this);
    label1->setObjectName("Label1");
    label5_ = new QLabel(this);
    label5_->setObjectName("Label5");
    label5_->setTextFormat(Qt::PlainText);
    label5_->setWordWrap(true);
    label5_->setMinimumWidth(180);
    // Room for a note of three lines from the start, so the dialog keeps its size
    // and its Ok button its place whichever type is picked.
    label5_->setMinimumHeight(label5_->fontMetrics().lineSpacing() * 3);
    label5_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label5_->setAccessibleDescription(tr("Note of the type picked"));

    auto *left = new QVBoxLayout;
    left->addWidget(label6);
    left->addWidget(list1_, 1);
    left->addWidget(noTypes_);
    left->addWidget(label1);
    left->addWidget(label5_);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    auto *label3 = new QLabel("Type", this);
    label3->setObjectName("Label3");
    auto *label4 = new QLabel("ID", this);
    label4->setObjectName("Label4");
    grid->addWidget(label3, 0, 1, Qt::AlignHCenter);
    grid->addWidget(label4, 0, 2, Qt::AlignHCenter);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (int c = 1; c <= kCameras; ++c) {
        auto *number = new QLabel(QString::number(c), this);
        number->setObjectName(QString("Label2_%1").arg(c - 1));
        auto *option = new QPushButton(this);
        option->setObjectName(QString("Option1_%1").arg(c));
        option->setCheckable(true);
        option->setMinimumWidth(70);
        option->setAccessibleName(tr("Camera %1 type").arg(c));  // until it shows a type code
        option->setAccessibleDescription(tr("Camera %1 type").arg(c));
        group_->addButton(option, c);
        auto *id = new QLineEdit(this);
        id->setObjectName(QString("Text1_%1").arg(c));
        id->setMaxLength(static_cast<int>(kIdLength));
        id->setFixedWidth(60);
        id->setAccessibleName(tr("Camera %1 ID").arg(c));
        number->setBuddy(id);
        option1_[c] = option;
        text1_[c] = id;
        grid->addWidget(number, c, 0, Qt::AlignRight);
        grid->addWidget(option, c, 1);
        grid->addWidget(id, c, 2);
        connect(id, &QLineEdit::textChanged, this,
                [this, c](const QString &value) { logic_.Text1_Change(c, storeBytes(value)); });
        // A longer ID shown from a setup file: typing brings the limit back.
        connect(id, &QLineEdit::textEdited, this, [id] {
            if (id->maxLength() != static_cast<int>(kIdLength))
                id->setMaxLength(static_cast<int>(kIdLength));
        });
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int c) { logic_.Option1_Click(c); });
    // A click on the row already selected picks its type again (for the next
    // camera); moving the selection with the keyboard picks too. A mouse click
    // that moves the selection reports both, which picks the same type twice.
    connect(list1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { logic_.List1_Click(list1_->row(item)); });
    connect(list1_, &QListWidget::currentRowChanged, this,
            [this](int row) { logic_.List1_Click(row); });

    command1_ = new QPushButton("Ok", this);
    command1_->setObjectName("Command1");
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, [this] { logic_.Command1_Click(); });

    auto *right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch(1);
    right->addWidget(command1_, 0, Qt::AlignRight);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addSpacing(12);
    top->addLayout(right);

    logic_.setView(this);
    refreshTypeList();
    // Made when first needed: show what the store and the logic hold by now.
    logic_.showStore();
    setNote(logic_.note());
    if (QAbstractButton *picked = group_->button(logic_.SelCamNo()))
        picked->setChecked(true);
}

void CameraSetDialog::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        logic_.begin();
    QWidget::showEvent(event);
}

// Enter is Ok and Escape is Cancel, as in any dialog, wherever the focus is
// (the fields and the list leave both keys to the dialog).
void CameraSetDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Escape: logic_.cancel(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: command1_->click(); return;
        default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

CameraSetDialog::~CameraSetDialog() { logic_.setView(nullptr); }

void CameraSetDialog::refreshTypeList()
{
    const QSignalBlocker block(list1_);
    list1_->clear();
    for (const auto &row : logic_.typeList())
        list1_->addItem(storeText(row));
    const QString none = QString::fromStdString(logic_.noTypesNote());
    noTypes_->setText(none);
    noTypes_->setAccessibleName(none);
    noTypes_->setVisible(!none.isEmpty());
}

void CameraSetDialog::setNote(const std::string &note)
{
    label5_->setText(storeText(note));
    label5_->setAccessibleName(storeText(note));
}

void CameraSetDialog::setOptionCaption(int camera, const std::string &caption)
{
    // A button takes "&" as the mark of its shortcut letter: double it so that a
    // type code shows as written.
    if (camera < 1 || camera > kCameras)
        return;
    const QString code = storeText(caption);
    option1_[camera]->setText(QString(code).replace('&', QStringLiteral("&&")));
    // A screen reader reads the type code as shown; a button without one says
    // what it is.
    option1_[camera]->setAccessibleName(code.trimmed().isEmpty() ? tr("Camera %1 type").arg(camera)
                                                                 : code);
}

void CameraSetDialog::setIdText(int camera, const std::string &id)
{
    if (camera < 1 || camera > kCameras)
        return;
    const QSignalBlocker block(text1_[camera]);
    // The box shows the whole ID; only what the operator types is limited.
    const QString shown = storeText(id);
    text1_[camera]->setMaxLength(
        std::max(static_cast<int>(kIdLength), static_cast<int>(shown.size())));
    text1_[camera]->setText(shown);
}

}  // namespace scc
