#include "windowhelpers.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>
#include <map>

namespace scc {

QString storeText(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string storeBytes(const QString &text) { return text.toLatin1().toStdString(); }

void showValue(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    label->setAccessibleName(text);
}

namespace {

std::map<QString, QAccessible::Role> &roles()
{
    static std::map<QString, QAccessible::Role> byClass;
    return byClass;
}

QAccessibleInterface *reported(const QString &className, QObject *object)
{
    const auto it = roles().find(className);
    if (it == roles().end() || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), it->second);
}

}  // namespace

void reportAs(const char *className, QAccessible::Role role)
{
    static const bool installed = (QAccessible::installFactory(reported), true);
    Q_UNUSED(installed);
    roles()[QString::fromLatin1(className)] = role;
}

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Exclamation: return QMessageBox::Warning;
    }
    return QMessageBox::Warning;
}

}  // namespace scc
