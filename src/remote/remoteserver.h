#pragma once
// The remote-control server: a TCP listener (off until started) whose
// connections speak the line protocol of Remote. Thin: it moves bytes between
// the sockets and Remote and keeps each connection within its bounds.
//   - at most Remote::kMaxClients connections; one more is told so and closed;
//   - at most kLinesPerPass lines of one connection are carried out in one pass
//     of the event loop, so one busy client cannot starve the others or the
//     panel; unread input stays bounded in the socket;
//   - a connection that leaves more than kMaxPendingOutput bytes of answers
//     unread is dropped;
//   - with a token, a connection that has not sent it within kAuthMs is
//     closed, so idle strangers cannot hold every place;
//   - nothing is taken from any connection while a modal box of the program is
//     open or while hold() says so (the transmit queue is filling up).
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "remote/remote.h"

class QTcpServer;
class QTcpSocket;

namespace scc {

class RemoteServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kLinesPerPass = 16;
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;
    static constexpr qint64 kReadBuffer = 16 * 1024;
    static constexpr int kAuthMs = 10000;
    static constexpr int kPassMs = 50;

    explicit RemoteServer(RemoteTarget &target, QObject *parent = nullptr);
    ~RemoteServer() override;

    // Starts listening on address:port; a token, when not empty, must be sent by
    // every connection first. False, with the reason in errorText(), when the
    // port cannot be had. A server already listening is stopped first.
    bool listen(const QHostAddress &address, quint16 port, const std::string &token);
    // Stops listening and closes every connection.
    void stop();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;
    bool tokenRequired() const { return remote_ && remote_->tokenRequired(); }
    QString errorText() const { return error_; }
    int clientCount() const { return static_cast<int>(clients_.size()); }

    // How long a connection to a token-protected server may stay without
    // sending the token before it is dropped (10 s; tests shorten it).
    void setAuthDeadline(int ms) { authMs_ = ms; }
    // While it returns true, no line of any connection is carried out.
    void setHold(std::function<bool()> hold) { hold_ = std::move(hold); }
    // Tells every connection an event the program reports ("read done").
    void post(const std::string &event);

signals:
    void clientCountChanged(int count);

private:
    struct Client {
        QTcpSocket *socket = nullptr;
        RemoteSession session{true};
        QElapsedTimer since;
        bool gone = false;
    };

    void onNewConnection();
    void pass();
    void pump(Client &client);
    void send(Client &client, const std::string &line);
    void broadcast(const std::vector<std::string> &events);
    void drop(Client &client, bool flush);
    void sweep();
    bool held() const;

    RemoteTarget &target_;
    QTcpServer *server_;
    std::unique_ptr<Remote> remote_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::function<bool()> hold_;
    QTimer timer_;
    QString error_;
    int authMs_ = kAuthMs;
    bool answering_ = false;  // a line is being carried out
    int walking_ = 0;         // walks over the connections under way
};

} // namespace scc
