#include "app/mainwindowstatus.h"

#include <QLabel>
#include <QStatusBar>

namespace scc {

namespace {

QLabel *field(QStatusBar &bar, const char *name, const char *what)
{
    auto *label = new QLabel(&bar);
    label->setObjectName(name);
    label->setAccessibleDescription(what);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

void setText(QLabel *label, const std::string &text)
{
    const QString q = QString::fromStdString(text);
    if (label->text() == q)
        return;
    label->setText(q);
    label->setAccessibleName(q);
}

}  // namespace

StatusLine::StatusLine(QStatusBar &bar)
    : bar_(bar),
      port_(field(bar, "StatusPort", "Serial port")),
      mode_(field(bar, "StatusMode", "Link mode")),
      waiting_(field(bar, "StatusWaiting", "Packets waiting")),
      progress_(field(bar, "StatusProgress", "Transfer progress")),
      remote_(field(bar, "StatusRemote", "Remote control"))
{
    bar.setObjectName("StatusBar");
    bar.setAccessibleName("Status line");
    bar.setSizeGripEnabled(false);
    bar.addPermanentWidget(port_, 0);
    bar.addPermanentWidget(mode_, 0);
    bar.addPermanentWidget(waiting_, 0);
    bar.addPermanentWidget(progress_, 1);
    remote_->hide();
    bar.addWidget(remote_, 1);
    remoteClear_.setSingleShot(true);
    remoteClear_.setInterval(kRemoteMs);
    QObject::connect(&remoteClear_, &QTimer::timeout, remote_, &QWidget::hide);
}

void StatusLine::show(const StatusTexts &t)
{
    setText(port_, t.port);
    setText(mode_, t.mode);
    setText(waiting_, t.waiting);
    setText(progress_, t.progress);
}

void StatusLine::showNote(const std::string &note)
{
    QLabel *label = field(bar_, "StatusNote", "Camera types");
    setText(label, note);
    bar_.insertWidget(0, label, 1);
}

void StatusLine::showSettingsNote(const std::string &note)
{
    QLabel *label = field(bar_, "StatusSettings", "Settings");
    setText(label, note);
    label->setToolTip(label->text());
    bar_.insertWidget(0, label, 1);
}

// In the status line for a while; the line and every client go on.
void StatusLine::showRemote(const std::string &line)
{
    setText(remote_, line);
    remote_->setToolTip(remote_->text());
    remote_->show();
    remoteClear_.start();
}

}  // namespace scc
