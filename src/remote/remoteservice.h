#pragma once
// The remote-control server as the program holds it, with nothing of Qt
// Network: the server itself is made the first time it is to listen (and
// loaded from its module where it is one). Until then it is off, has no
// client, and what it would tell clients goes nowhere. When it cannot be had,
// listen() fails with the reason in errorText().
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "remote/serverinterface.h"

namespace scc {

class RemoteService : public QObject {
    Q_OBJECT
public:
    explicit RemoteService(RemoteTarget &target, QObject *parent = nullptr);
    ~RemoteService() override;

    // The server, made on first use; nullptr (the reason in errorText()) when
    // it cannot be had.
    RemoteServerApi *server();
    bool made() const { return server_ != nullptr; }

    bool listen(const QString &address, quint16 port, const std::string &token);
    void stop();
    bool isListening() const { return server_ && server_->isListening(); }
    quint16 port() const { return server_ ? server_->port() : 0; }
    bool tokenRequired() const { return server_ && server_->tokenRequired(); }
    QString errorText() const { return server_ ? server_->errorText() : why_; }
    int clientCount() const { return server_ ? server_->clientCount() : 0; }
    // Kept for the server until it is made.
    void setIdleTimeout(qint64 ms);
    void setHold(std::function<bool(RemoteLoad)> hold);
    void post(const std::string &event);
    void resume();

signals:
    void clientCountChanged(int count);
    void trouble(const QString &text);

private:
    RemoteTarget &target_;
    std::unique_ptr<RemoteServerApi> server_;
    QString why_;
    qint64 idleMs_ = -1;  // below 0: the server's own
    std::function<bool(RemoteLoad)> hold_;
};

}  // namespace scc
