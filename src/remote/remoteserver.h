#pragma once
// The remote-control server: a TCP listener (off until started) whose
// connections speak the line protocol of Remote. Thin: it moves bytes between
// the sockets and Remote and keeps each connection within its bounds.
//   - a line is taken as soon as its socket is readable, and answered in one
//     write with Nagle's algorithm off, so an answer that waits on nothing
//     leaves at once; a line held (below) is taken as soon as its hold ends
//     (resume());
//   - every line received is carried out and answered in order, also after the
//     client has closed its sending side or the whole connection: the server
//     works on the socket itself, so a half-closed connection still takes its
//     answers, and a client that is gone still has its lines carried out;
//   - the connections are served in turn, one line each, so one busy client
//     cannot starve another; unread input stays bounded in the socket, and a
//     connection's reading is bounded per turn (kReadBytesPerTurn, kReadMsPerTurn)
//     so a client streaming bytes with no line end holds up nobody;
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
//     unread is dropped;
//   - CALL a client holds ends when its client goes, even with its lines still
//     being carried out;
//   - a connection that cannot be accepted (no file descriptors left) is said
//     once (trouble()), and accepting resumes after kAcceptRetryMs.
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "remote/remote.h"
#include "remote/serverinterface.h"

class QTcpServer;

namespace scc {

class RemoteSocket;

class RemoteServer : public QObject, public RemoteServerApi {
    Q_OBJECT
public:
    static constexpr int kLinesPerPass = 64;
    static constexpr int kMaxUnauthenticated = 8;
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;
    static constexpr int kAuthMs = 2000;
    static constexpr qint64 kIdleMs = 10 * 60 * 1000;
    // A connection being closed waits this long for its client to close too.
    static constexpr int kLingerMs = 2000;
    // The pass over the connections (deadlines, events of the operator's and
    // the cameras' doing) runs while there are connections, once a link tick.
    static constexpr int kPassMs = Link::kLinkTickMs;
    static constexpr int kReadBytesPerTurn = 16 * 1024;
    static constexpr int kReadMsPerTurn = 2;
    static constexpr int kAcceptRetryMs = 250;

    using Clock = std::function<qint64()>;  // milliseconds, never going back

    explicit RemoteServer(RemoteTarget &target, QObject *parent = nullptr);
    ~RemoteServer() override;

    // Starts listening on address:port; a token, when not empty, must be sent by
    // every connection first. False, with the reason in errorText(), when the
    // port cannot be had. A server already listening is stopped first.
    bool listen(const QHostAddress &address, quint16 port, const std::string &token);
    bool listen(const QString &address, quint16 port, const std::string &token) override
    {
        return listen(QHostAddress(address), port, token);
    }
    // Stops listening and closes every connection.
    void stop() override;
    bool isListening() const override;
    QHostAddress address() const;
    quint16 port() const override;
    bool tokenRequired() const override { return remote_ && remote_->tokenRequired(); }
    QString errorText() const override { return error_; }
    // Connections that hold one of the Remote::kMaxClients places.
    int clientCount() const override;

    // How long a connection to a token-protected server may stay without
    // sending the token before it is dropped (tests shorten it).
    void setAuthDeadline(int ms) { authMs_ = ms; }
    // How long an authenticated connection may stay silent; 0 for ever.
    void setIdleTimeout(qint64 ms) override { idleMs_ = ms; }
    qint64 idleTimeout() const { return idleMs_; }
    // Where the deadlines read the time (tests turn it by hand).
    void setClock(Clock clock);
    // While it returns true, no line of that load is carried out.
    void setHold(std::function<bool(RemoteLoad)> hold) override { hold_ = std::move(hold); }
    // Tells every connection an event the program reports ("read done").
    void post(const std::string &event) override;
    // What may have ended a hold happened (a packet left, a box closed): a
    // line that was held is taken once control is back in the event loop.
    void resume() override;

signals:
    void clientCountChanged(int count);
    // Something the operator should hear of once (the listener's trouble).
    void trouble(const QString &text);

private:
    struct Client {
        std::unique_ptr<RemoteSocket> socket;
        RemoteSession session{true};
        qint64 since = 0;     // connected
        qint64 heard = 0;     // last bytes received
        qint64 closing = -1;  // closing since; no more lines are taken
        bool gone = false;
        bool left = false;  // the client sends no more: its CALL has ended
    };

    void accept(qintptr descriptor);
    void acceptFailed();
    void broadcastEvents();
    void passNeeded();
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
    std::size_t next_ = 0;        // the connection whose turn comes first
    bool answering_ = false;      // a line is being carried out
    int walking_ = 0;             // walks over the connections under way
    int shownCount_ = 0;          // clientCount() as last told
    bool heldLine_ = false;       // a line waits for its hold to end
    bool resuming_ = false;       // a serve after a hold is on its way
    bool acceptFailing_ = false;  // told, until a connection is accepted again
    int modalListener_ = 0;
};

// This server as the program takes it (the module's entry, or the built-in one).
const RemoteServerEntry &builtInRemoteServer();

}  // namespace scc
