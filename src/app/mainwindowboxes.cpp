#include "app/mainwindowboxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/pressguard.h"
#include "core/modalgate.h"
#include "core/startup.h"
#include "core/windowhelpers.h"

namespace scc {

// Boxes told while the window was being built are shown in turn once the loop
// runs, each once the one before it has closed, so that none is opened inside
// another's wait for the operator. Such a box cannot answer its caller: it is
// shown as a plain message.
int WindowBoxes::showChoice(Icon icon, const std::string &text, const std::string &detail,
                            const std::vector<std::string> &choices, int proposed, int escape)
{
    if (closed_ || held_)
        return proposed;
    ModalScope scope;
    QMessageBox box(boxIcon(icon), kProgramName, QString::fromStdString(text),
                    QMessageBox::NoButton, &parent_);
    if (!detail.empty())
        box.setInformativeText(QString::fromStdString(detail));
    std::vector<QPushButton *> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const auto role = static_cast<int>(i) == escape ? QMessageBox::RejectRole
                          : i == 0                      ? QMessageBox::AcceptRole
                                                        : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(QString::fromStdString(choices[i]), role));
    }
    if (proposed >= 0 && proposed < static_cast<int>(buttons.size()))
        box.setDefaultButton(buttons[static_cast<std::size_t>(proposed)]);
    if (escape >= 0 && escape < static_cast<int>(buttons.size()))
        box.setEscapeButton(buttons[static_cast<std::size_t>(escape)]);
    // A control held down when the box opens never sees its release.
    guard_.endPress();
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return escape >= 0 ? escape : proposed;
}

bool WindowBoxes::showBox(Icon icon, const std::string &text, const std::string &detail,
                          const std::function<std::string()> &alternative)
{
    if (closed_)
        return false;
    if (held_) {
        waiting_.push_back({icon, text, detail});
        if (waiting_.size() == 1)
            QTimer::singleShot(0, &parent_, [this] { showHeld(); });
        return false;
    }
    ModalScope scope;
    QMessageBox box(boxIcon(icon), kProgramName, QString::fromStdString(text), QMessageBox::Ok,
                    &parent_);
    if (!detail.empty())
        box.setInformativeText(QString::fromStdString(detail));
    QPushButton *other = nullptr;
    QTimer refresh;
    if (alternative) {
        other = box.addButton(QString::fromStdString(alternative()), QMessageBox::DestructiveRole);
        // The caption follows what the choice would do if taken now.
        refresh.setInterval(100);
        QObject::connect(&refresh, &QTimer::timeout, &box, [other, &alternative] {
            other->setText(QString::fromStdString(alternative()));
        });
        refresh.start();
    }
    box.setDefaultButton(QMessageBox::Ok);
    // A control held down when the box opens never sees its release.
    guard_.endPress();
    box.exec();
    return other != nullptr && box.clickedButton() == other;
}

void WindowBoxes::showNotice(Icon icon, const std::string &text, const std::string &detail)
{
    if (closed_)
        return;
    auto *box = new QMessageBox(boxIcon(icon), kProgramName, QString::fromStdString(text),
                                QMessageBox::Ok, &parent_);
    if (!detail.empty())
        box->setInformativeText(QString::fromStdString(detail));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void WindowBoxes::showHeld()
{
    held_ = false;
    while (!waiting_.empty()) {
        const Held &box = waiting_.front();
        showBox(box.icon, box.text, box.detail, {});
        waiting_.pop_front();
    }
}

}  // namespace scc
