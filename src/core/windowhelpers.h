#pragma once
// Small helpers every window of the program shares: the store's texts as Qt
// strings, a label's value, how a top-level window is reported to screen
// readers, and the icon of a message box.
#include <QAccessible>
#include <QMessageBox>
#include <QString>
#include <string>

#include "core/interfaces.h"

class QLabel;

namespace scc {

// Texts of the store, the function list files and the setup files hold one
// byte per character; each byte is shown as its Latin-1 character.
QString storeText(const std::string &bytes);
// The reverse: each character as its byte.
std::string storeBytes(const QString &text);

// A label that shows a value: its text and accessible name, set only when the
// text changes, so the same value again repaints nothing.
void showValue(QLabel *label, const QString &text);

// A top-level plain widget is reported to screen readers as a bare client
// area; a widget of class `className` (its meta-object name, "scc::...") is
// reported with `role` instead (a window, a dialog), so that it is found as one.
void reportAs(const char *className, QAccessible::Role role);

// The message box icon of the program's box icon.
QMessageBox::Icon boxIcon(Icon icon);

}  // namespace scc
