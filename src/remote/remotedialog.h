#pragma once
// Setup > "Remote Control...": switches the remote-control server on or off and
// sets its port. The address and the token are those the program was started
// with; the main window remembers the choice and the port for the next run
// (never the token).
#include <QDialog>

#include "remote/options.h"

class QCheckBox;
class QLabel;
class QSpinBox;

namespace scc {

class RemoteService;

class RemoteDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultPort = 9000;

    RemoteDialog(RemoteService &server, RemoteSettings &settings, QWidget *parent = nullptr);

    // Shows the server as it is now.
    void refresh();
    // Starts, restarts or stops the server as the controls say; false (the
    // reason shown in the dialog) when the port cannot be had.
    bool apply();

    QCheckBox *listenBox() const { return listen_; }
    QSpinBox *portBox() const { return port_; }
    QLabel *statusLabel() const { return status_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setStatus(const QString &text);

    RemoteService &server_;
    RemoteSettings &settings_;
    QCheckBox *listen_;
    QSpinBox *port_;
    QLabel *address_;
    QLabel *status_;
};

}  // namespace scc
