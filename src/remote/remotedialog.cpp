/*
 * Lets the operator switch the remote-control server on or off and choose its port. The controls
 * are filled from the server and the shared settings by refresh(), and nothing typed takes effect
 * until OK runs apply(). That starts or stops the server first and records the outcome in the
 * settings afterwards, so a port that fails is never stored.
 */
#include "remote/remotedialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "remote/remoteservice.h"

namespace scc {

namespace {

QString addressText(const QString &address, bool token)
{
    QString text = address;
    if (isLoopbackAddress(address))
        text += " (this computer only)";
    if (token)
        text += ", token required";
    return text;
}

}  // namespace

RemoteDialog::RemoteDialog(RemoteService &server, RemoteSettings &settings, QWidget *parent)
    : QDialog(parent), server_(server), settings_(settings)
{
    setObjectName("RemoteDialog");
    setWindowTitle("Remote Control");

    listen_ = new QCheckBox("&Listen for remote control", this);
    listen_->setObjectName("listen");
    port_ = new QSpinBox(this);
    port_->setObjectName("port");
    // Zero is excluded because a listener given port 0 gets one picked by the system; the upper
    // bound makes the quint16 cast in apply() lossless.
    port_->setRange(1, 65535);
    port_->setAccessibleName("Port");
    address_ = new QLabel(this);
    address_->setObjectName("address");
    address_->setAccessibleDescription("Address the remote control listens on");
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->setAccessibleDescription("Remote control state");

    auto *form = new QFormLayout;
    form->addRow(listen_);
    auto *portLabel = new QLabel("&Port:", this);
    portLabel->setBuddy(port_);
    form->addRow(portLabel, port_);
    form->addRow("Address:", address_);
    form->addRow(status_);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // A failed apply() leaves the dialog open, with the reason still in the status line.
        if (apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(listen_, &QCheckBox::toggled, port_, &QWidget::setEnabled);
    connect(&server_, &RemoteService::clientCountChanged, this, [this] {
        if (isVisible())
            refresh();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    refresh();
}

void RemoteDialog::showEvent(QShowEvent *event)
{
    // Edits abandoned by an earlier Cancel are overwritten here, as are client counts missed while
    // hidden.
    refresh();
    QDialog::showEvent(event);
}

void RemoteDialog::setStatus(const QString &text)
{
    status_->setText(text);
    status_->setAccessibleName(text);
}

void RemoteDialog::refresh()
{
    const bool on = server_.isListening();
    listen_->setChecked(on);
    // Needed besides the toggled connection: setChecked() emits nothing when the state is
    // unchanged, as on the first call with the server off.
    port_->setEnabled(on);
    // While off, a stored port of 0 counts as unset and shows 9000.
    port_->setValue(on ? server_.port() : settings_.port ? settings_.port : kDefaultPort);
    address_->setText(addressText(settings_.address, !settings_.token.empty()));
    address_->setAccessibleName(address_->text());
    if (on)
        setStatus(QString("Listening on port %1; %2 of %3 clients connected.")
                      .arg(server_.port())
                      .arg(server_.clientCount())
                      .arg(Remote::kMaxClients));
    else
        setStatus("Off.");
}

bool RemoteDialog::apply()
{
    if (!listen_->isChecked()) {
        server_.stop();
        settings_.enabled = false;
        refresh();
        return true;
    }
    const auto port = static_cast<quint16>(port_->value());
    // An unchanged port needs no restart, so connected clients stay.
    if (server_.isListening() && server_.port() == port)
        return true;
    if (!server_.listen(settings_.address, port, settings_.token)) {
        // No refresh() on this path, since it would replace the reason.
        setStatus(QString("Port %1 cannot be used: %2").arg(port).arg(server_.errorText()));
        return false;
    }
    settings_.enabled = true;
    settings_.port = port;
    refresh();
    return true;
}

}  // namespace scc
