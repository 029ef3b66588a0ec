#pragma once
// The remote-control server: a TCP listener (off until started) whose
// connections speak the line protocol of Remote. Thin: it moves bytes between
// the sockets and Remote and keeps each connection within its bounds.
//   - every line received is carried out and answered in order, also after the
//     client has closed its sending side or the whole connection: the server
//     works on the socket itself, so a half-closed connection still takes its
//     answers, and a client that is gone still has its lines carried out;
//   - the connections are served in turn, one line each, so one busy client
//     cannot starve another; unread input stays bounded in the socket;
//   - a line that may queue packets waits while hold() says so (the line is
//     busy with earlier remote commands), and while a modal box of the program
//     is open; "auth", "get" and refused lines are answered at once;
//   - at most Remote::kMaxClients authenticated connections; one more is told
//     so and closed. With a token, connections that have not sent it have their
//     own kMaxUnauthenticated places (the oldest gives way to a newcomer) and
//     are dropped after the auth deadline (2 s);
//   - every connection has TCP keepalive, and an authenticated one silent for
//     the idle time (10 minutes) is told so and closed;
//   - a connection that leaves more than kMaxPendingOutput bytes of answers
//     unread is dropped.
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "remote/remote.h"

class QTcpServer;

namespace scc {

class RemoteSocket;

class RemoteServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kLinesPerPass = 64;
    static constexpr int kMaxUnauthenticated = 8;
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;
    static constexpr int kAuthMs = 2000;
    static constexpr qint64 kIdleMs = 10 * 60 * 1000;
    // A connection being closed waits this long for its client to close too.
    static constexpr int kLingerMs = 2000;
    static constexpr int kPassMs = 50;

    using Clock = std::function<qint64()>;  // milliseconds, never going back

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
    // Connections that hold one of the Remote::kMaxClients places.
    int clientCount() const;

    // How long a connection to a token-protected server may stay without
    // sending the token before it is dropped (tests shorten it).
    void setAuthDeadline(int ms) { authMs_ = ms; }
    // How long an authenticated connection may stay silent; 0 for ever.
    void setIdleTimeout(qint64 ms) { idleMs_ = ms; }
    qint64 idleTimeout() const { return idleMs_; }
    // Where the deadlines read the time (tests turn it by hand).
    void setClock(Clock clock);
    // While it returns true, no line of that load is carried out.
    void setHold(std::function<bool(RemoteLoad)> hold) { hold_ = std::move(hold); }
    // Tells every connection an event the program reports ("read done").
    void post(const std::string &event);

signals:
    void clientCountChanged(int count);

private:
    struct Client {
        std::unique_ptr<RemoteSocket> socket;
        RemoteSession session{true};
        qint64 since = 0;      // connected
        qint64 heard = 0;      // last bytes received
        qint64 closing = -1;   // closing since; no more lines are taken
        bool gone = false;
    };

    void accept(qintptr descriptor);
    void admit(Client &client);
    void pass();
    void serve();
    bool fill(Client &client);
    void take(Client &client);
    void send(Client &client, const std::string &line);
    void broadcast(const std::vector<std::string> &events);
    void close(Client &client, bool flush);
    void finishClosing(Client &client);
    void drop(Client &client);
    void sweep();
    bool held(RemoteLoad load) const;
    int count(bool authorised) const;
    qint64 now() const { return clock_(); }

    RemoteTarget &target_;
    QTcpServer *server_;
    std::unique_ptr<Remote> remote_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::function<bool(RemoteLoad)> hold_;
    QTimer timer_;
    Clock clock_;
    QString error_;
    int authMs_ = kAuthMs;
    qint64 idleMs_ = kIdleMs;
    std::size_t next_ = 0;    // the connection whose turn comes first
    bool answering_ = false;  // a line is being carried out
    int walking_ = 0;         // walks over the connections under way
    int shownCount_ = 0;      // clientCount() as last told
};

} // namespace scc
