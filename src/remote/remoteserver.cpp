#include "remote/remoteserver.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <algorithm>
#include <chrono>

#include "core/modalgate.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace scc {

namespace {

// Marks a walk over the connections (or a use of one of them) while it lasts.
class Walk {
public:
    explicit Walk(int &depth) : depth_(depth) { ++depth_; }
    ~Walk() { --depth_; }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

private:
    int &depth_;
};

// Hands each accepted connection over as its socket descriptor: the server
// works on the socket itself (a QTcpSocket closes its socket as soon as the
// client closes its sending side, and the answers still owed would be lost).
class Listener final : public QTcpServer {
public:
    Listener(QObject *parent, std::function<void(qintptr)> take)
        : QTcpServer(parent), take_(std::move(take))
    {}

protected:
    void incomingConnection(qintptr descriptor) override { take_(descriptor); }

private:
    std::function<void(qintptr)> take_;
};

#ifdef _WIN32
using Native = SOCKET;
bool wouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }
bool interrupted() { return WSAGetLastError() == WSAEINTR; }
void closeNative(Native s) { ::closesocket(s); }
#else
using Native = int;
bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }
bool interrupted() { return errno == EINTR; }
void closeNative(Native s) { ::close(s); }
#endif

#if defined(MSG_NOSIGNAL)
constexpr int kSendFlags = MSG_NOSIGNAL;  // a client that is gone raises no SIGPIPE
#else
constexpr int kSendFlags = 0;
#endif

}  // namespace

// One accepted connection at the level of its socket: non-blocking reads and
// buffered writes, with the two directions ending on their own.
class RemoteSocket {
public:
    RemoteSocket(qintptr descriptor, std::function<void()> readable, std::function<void()> writable)
        : s_(static_cast<Native>(descriptor))
    {
#ifdef _WIN32
        u_long on = 1;
        ::ioctlsocket(s_, FIONBIO, &on);
        BOOL keep = TRUE;
        ::setsockopt(s_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char *>(&keep),
                     sizeof keep);
        ::setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&keep),
                     sizeof keep);
#else
        ::fcntl(s_, F_SETFL, ::fcntl(s_, F_GETFL) | O_NONBLOCK);
        const int on = 1;
        ::setsockopt(s_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        // An answer leaves at once, not when the client's delayed ACK comes.
        ::setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
#if defined(SO_NOSIGPIPE)
        ::setsockopt(s_, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
#if defined(TCP_KEEPIDLE) && defined(TCP_KEEPINTVL) && defined(TCP_KEEPCNT)
        // A control surface that was unplugged is noticed within about two
        // minutes, not the system's two hours.
        const int idle = 60, interval = 10, probes = 6;
        ::setsockopt(s_, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(s_, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(s_, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
#endif
#endif
        peer_ = peerName();
        read_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        write_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Write);
        write_->setEnabled(false);
        QObject::connect(read_.get(), &QSocketNotifier::activated, std::move(readable));
        QObject::connect(write_.get(), &QSocketNotifier::activated, std::move(writable));
    }
    ~RemoteSocket() { closeNow(); }
    RemoteSocket(const RemoteSocket &) = delete;
    RemoteSocket &operator=(const RemoteSocket &) = delete;

    // Bytes read (> 0); 0 when none are there now; -1 once the client sends no
    // more (it closed, half-closed or reset the connection).
    qint64 read(char *data, int size)
    {
        if (readEnded_ || closed_)
            return -1;
        for (;;) {
            const auto n = ::recv(s_, data, size, 0);
            if (n > 0)
                return static_cast<qint64>(n);
            if (n < 0 && interrupted())
                continue;
            if (n < 0 && wouldBlock())
                return 0;
            readEnded_ = true;
            wantRead(false);
            return -1;
        }
    }

    // Queues the bytes and writes what the socket takes now.
    void write(const char *data, std::size_t size)
    {
        if (broken_ || closed_)
            return;
        out_.append(data, size);
        flush();
    }

    void flush()
    {
        while (!out_.empty() && !broken_ && !closed_) {
            const auto n =
                ::send(s_, out_.data(), static_cast<int>(std::min<std::size_t>(out_.size(), 65536)),
                       kSendFlags);
            if (n > 0) {
                out_.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && interrupted())
                continue;
            if (n < 0 && wouldBlock())
                break;
            // The client is gone (a reset): nothing more reaches it.
            broken_ = true;
            out_.clear();
        }
        if (write_)
            write_->setEnabled(!out_.empty() && !broken_ && !closed_);
    }

    // The connection is gone both ways (reset, or closed and written to),
    // told without reading what still waits in it.
    bool peerGone() const
    {
        if (closed_ || broken_)
            return true;
#ifdef _WIN32
        // Noticed when an answer cannot be written.
        return false;
#else
        pollfd p{s_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
#endif
    }

    std::size_t pending() const { return out_.size(); }
    bool readEnded() const { return readEnded_ || closed_; }
    bool broken() const { return broken_ || closed_; }
    const std::string &peer() const { return peer_; }

    void wantRead(bool on)
    {
        if (read_)
            read_->setEnabled(on && !readEnded_ && !closed_);
    }

    void shutdownWrite()
    {
        if (shut_ || closed_)
            return;
        shut_ = true;
#ifdef _WIN32
        ::shutdown(s_, SD_SEND);
#else
        ::shutdown(s_, SHUT_WR);
#endif
    }

    void closeNow()
    {
        if (closed_)
            return;
        closed_ = true;
        // The notifiers may be the ones calling: they go once control is back
        // in the event loop, and never see the closed socket.
        for (auto *n : {&read_, &write_}) {
            if (!*n)
                continue;
            (*n)->setEnabled(false);
            n->release()->deleteLater();
        }
        closeNative(s_);
    }

private:
    std::string peerName() const
    {
        sockaddr_storage address{};
#ifdef _WIN32
        int length = sizeof address;
#else
        socklen_t length = sizeof address;
#endif
        if (::getpeername(s_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return "?";
        const QHostAddress host(reinterpret_cast<const sockaddr *>(&address));
        quint16 port = 0;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
        const QString text = host.protocol() == QAbstractSocket::IPv6Protocol
                                 ? "[" + host.toString() + "]"
                                 : host.toString();
        return text.toStdString() + ":" + std::to_string(port);
    }

    Native s_;
    std::unique_ptr<QSocketNotifier> read_;
    std::unique_ptr<QSocketNotifier> write_;
    std::string out_;
    std::string peer_;
    bool readEnded_ = false;
    bool broken_ = false;
    bool shut_ = false;
    bool closed_ = false;
};

RemoteServer::RemoteServer(RemoteTarget &target, QObject *parent)
    : QObject(parent),
      target_(target),
      server_(new Listener(this, [this](qintptr descriptor) { accept(descriptor); }))
{
    setClock({});
    timer_.setInterval(kPassMs);
    connect(&timer_, &QTimer::timeout, this, &RemoteServer::pass);
    connect(server_, &QTcpServer::acceptError, this, [this] { acceptFailed(); });
    // A line held while a box was open goes on when the box has closed.
    modalListener_ = addModalEndListener([this] { resume(); });
}

RemoteServer::~RemoteServer()
{
    removeModalEndListener(modalListener_);
    RemoteServer::stop();
}

void RemoteServer::setClock(Clock clock)
{
    if (clock) {
        clock_ = std::move(clock);
        return;
    }
    clock_ = [] {
        using namespace std::chrono;
        return static_cast<qint64>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

bool RemoteServer::listen(const QHostAddress &address, quint16 port, const std::string &token)
{
    stop();
    error_.clear();
    if (!server_->listen(address, port)) {
        error_ = server_->errorString();
        return false;
    }
    remote_ = std::make_unique<Remote>(target_, token);
    return true;
}

void RemoteServer::stop()
{
    timer_.stop();
    server_->close();
    for (auto &client : clients_)
        drop(*client);
    sweep();
    // CALL that a client held ends with it.
    if (remote_ && !modalOpen())
        remote_->settle();
    remote_.reset();
    timer_.stop();
}

bool RemoteServer::isListening() const { return server_->isListening(); }
QHostAddress RemoteServer::address() const { return server_->serverAddress(); }
quint16 RemoteServer::port() const { return server_->serverPort(); }

int RemoteServer::count(bool authorised) const
{
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [&](const auto &c) {
        return !c->gone && c->closing < 0 && c->session.authorised() == authorised;
    }));
}

int RemoteServer::clientCount() const { return count(true); }

bool RemoteServer::held(RemoteLoad load) const
{
    // What asks nothing of the line (the token, get, a refused line) is
    // answered whatever else waits.
    if (load == RemoteLoad::None)
        return false;
    return modalOpen() || (hold_ && hold_(load));
}

// The listener stops accepting after a failed accept (no descriptors, no
// buffers): said once, and tried again a little later, so the remote control
// is back as soon as the system has room.
void RemoteServer::acceptFailed()
{
    if (!acceptFailing_) {
        acceptFailing_ = true;
        emit trouble("The remote control could not accept a connection: " + server_->errorString());
    }
    QTimer::singleShot(kAcceptRetryMs, this, [this] {
        if (server_->isListening())
            server_->resumeAccepting();
    });
}

void RemoteServer::accept(qintptr descriptor)
{
    acceptFailing_ = false;
    // With nobody listening no event was told: what changed meanwhile is not news.
    if (remote_ && clients_.empty())
        remote_->events();
    auto client = std::make_unique<Client>();
    Client *c = client.get();
    client->socket = std::make_unique<RemoteSocket>(
        descriptor,
        [this, c] {
            {
                Walk walk(walking_);
                if (c->closing >= 0)
                    finishClosing(*c);
                else if (!c->gone)
                    serve();
            }
            sweep();
        },
        [this, c] {
            {
                Walk walk(walking_);
                c->socket->flush();
                if (c->closing >= 0)
                    finishClosing(*c);
            }
            sweep();
        });
    client->since = client->heard = now();
    if (remote_) {
        client->session = remote_->session();
        client->session.setName(client->socket->peer());
    }
    clients_.push_back(std::move(client));
    passNeeded();

    {
        Walk walk(walking_);
        admit(*c);
    }
    sweep();
}

void RemoteServer::passNeeded()
{
    if (!timer_.isActive())
        timer_.start();
}

// A newcomer takes a place, or is told there is none.
void RemoteServer::admit(Client &client)
{
    Client *c = &client;
    const bool authorised = c->session.authorised();
    if (!remote_ || (authorised && count(true) > Remote::kMaxClients)) {
        send(*c, "ERR " + std::string(remote_error::kTooManyClients));
        close(*c, true);
    } else if (!authorised && count(false) > kMaxUnauthenticated) {
        // The oldest stranger gives way: a newcomer with the token always gets
        // its chance, however many connections say nothing.
        for (auto &other : clients_)
            if (!other->gone && other->closing < 0 && !other->session.authorised()) {
                send(*other, "ERR " + std::string(remote_error::kTooManyClients));
                close(*other, true);
                break;
            }
    }
}

// One pass over every connection: deadlines, lines left waiting, events of the
// operator's and the cameras' doing, what gone connections left to do.
void RemoteServer::pass()
{
    if (!remote_ || answering_)
        return;
    {
        Walk walk(walking_);
        const qint64 t = now();
        for (auto &client : clients_) {
            Client &c = *client;
            if (c.gone)
                continue;
            if (c.closing >= 0) {
                finishClosing(c);
                continue;
            }
            // What the connection sent is read first: a line that came in time
            // is answered whatever the clock says now.
            if (fill(c)) {
                // Its lines wait their turn; a client that has gone meanwhile
                // no longer holds CALL.
                if (!c.left && c.socket->peerGone()) {
                    c.left = true;
                    remote_->ended(c.session);
                }
                continue;
            }
            if (!c.session.authorised() && t - c.since > authMs_) {
                send(c, "ERR " + std::string(remote_error::kAuthNeeded));
                close(c, true);
            } else if (c.session.authorised() && idleMs_ > 0 && t - c.heard > idleMs_ &&
                       !c.socket->readEnded()) {
                send(c, "ERR " + std::string(remote_error::kIdle));
                close(c, true);
            }
        }
    }
    serve();
    {
        Walk walk(walking_);
        if (!modalOpen()) {
            remote_->settle();
            broadcastEvents();
        }
    }
    sweep();
}

void RemoteServer::broadcastEvents()
{
    // Events coalesce on the steady clock, whatever clock the deadlines use.
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    broadcast(remote_->events(static_cast<long long>(ms)));
}

void RemoteServer::resume()
{
    if (!heldLine_ || resuming_ || !remote_)
        return;
    resuming_ = true;
    // Never from inside the link or the box that ended the hold.
    QMetaObject::invokeMethod(
        this,
        [this] {
            resuming_ = false;
            if (!remote_ || answering_ || modalOpen())
                return;
            serve();
            sweep();
        },
        Qt::QueuedConnection);
}

// Reads while the connection has no whole line waiting, up to its share of
// one turn; true when it has a line. The rest waits in the socket, which
// stays readable: the connection is read again on a later turn.
bool RemoteServer::fill(Client &client)
{
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until = Steady::now() + std::chrono::milliseconds(kReadMsPerTurn);
    int bytes = 0;
    while (!client.session.hasLine() && bytes < kReadBytesPerTurn) {
        char chunk[512];
        const qint64 n = client.socket->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes += static_cast<int>(n);
        client.heard = now();
        client.session.feed(chunk, static_cast<std::size_t>(n));
        if (Steady::now() >= until)
            break;
    }
    // The client went (or sends no more): CALL it holds ends now, not when
    // its last line has been carried out.
    if (client.socket->readEnded() && !client.left && remote_) {
        client.left = true;
        remote_->ended(client.session);
    }
    return client.session.hasLine();
}

// The connections in turn, one line each, starting after the one served last,
// until none has a line it may have carried out now.
void RemoteServer::serve()
{
    // Never inside a line being carried out (an event loop run from inside a
    // command): the next line would start before the one before had ended.
    if (!remote_ || answering_)
        return;
    Walk walk(walking_);
    heldLine_ = false;
    const std::size_t n = clients_.size();
    int taken = 0;
    bool progress = true;
    while (progress && taken < kLinesPerPass && n > 0) {
        progress = false;
        const std::size_t start = next_ % n;
        for (std::size_t k = 0; k < n && taken < kLinesPerPass; ++k) {
            const std::size_t i = (start + k) % n;
            Client &c = *clients_[i];
            if (c.gone || c.closing >= 0 || !fill(c))
                continue;
            if (held(remote_->load(c.session))) {
                heldLine_ = true;
                continue;
            }
            take(c);
            ++taken;
            progress = true;
            next_ = i + 1;
        }
    }
    for (auto &client : clients_) {
        Client &c = *client;
        if (c.gone || c.closing >= 0)
            continue;
        // Every line the client sent before it stopped sending has been answered.
        if (c.socket->readEnded() && !c.session.hasLine())
            close(c, true);
        else
            c.socket->wantRead(!c.session.hasLine());
    }
    if (remote_->settling() && !modalOpen()) {
        remote_->settle();
        broadcastEvents();
    }
}

void RemoteServer::take(Client &client)
{
    const bool wasAuthorised = client.session.authorised();
    answering_ = true;
    const std::string answer = remote_->next(client.session);
    answering_ = false;
    if (!wasAuthorised && client.session.authorised() && count(true) > Remote::kMaxClients) {
        send(client, "ERR " + std::string(remote_error::kTooManyClients));
        close(client, true);
        return;
    }
    if (!answer.empty())
        send(client, answer);
    if (client.session.closing()) {
        close(client, true);
        return;
    }
    broadcastEvents();
}

void RemoteServer::send(Client &client, const std::string &line)
{
    if (client.gone)
        return;
    // The line and its end in one write: a client waiting for the answer
    // never waits for its line feed.
    std::string out;
    out.reserve(line.size() + 1);
    out += line;
    out += '\n';
    client.socket->write(out.data(), out.size());
    // A client that does not read its answers is not worth unbounded memory.
    if (client.socket->pending() > static_cast<std::size_t>(kMaxPendingOutput))
        drop(client);
}

void RemoteServer::broadcast(const std::vector<std::string> &events)
{
    for (const std::string &event : events)
        for (auto &client : clients_)
            if (!client->gone && client->closing < 0 && client->session.authorised())
                send(*client, event);
}

void RemoteServer::post(const std::string &event)
{
    if (!remote_)
        return;
    remote_->post(event);
    // An event of a command's own doing follows its answer.
    if (answering_ || modalOpen())
        return;
    {
        Walk walk(walking_);
        broadcastEvents();
    }
    sweep();
}

// The connection takes no more lines; with flush its answers go out first, then
// its sending side is closed and the connection ends when the client closes too
// (or after kLingerMs).
void RemoteServer::close(Client &client, bool flush)
{
    if (client.gone || client.closing >= 0)
        return;
    if (!flush || client.socket->broken()) {
        drop(client);
        return;
    }
    client.closing = now();
    finishClosing(client);
}

void RemoteServer::finishClosing(Client &client)
{
    if (client.gone)
        return;
    RemoteSocket &socket = *client.socket;
    const bool late = now() - client.closing > kLingerMs;
    socket.flush();
    if (socket.pending() > 0 && !socket.broken() && !late)
        return;  // the socket says when it can take more
    socket.shutdownWrite();
    // What the client still sends is not read as lines any more; a share of
    // it per turn, so a client that keeps sending holds up nobody.
    char chunk[512];
    int bytes = 0;
    while (bytes < kReadBytesPerTurn) {
        const qint64 n = socket.read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes += static_cast<int>(n);
    }
    if (socket.readEnded() || late)
        drop(client);
    else
        socket.wantRead(true);
}

void RemoteServer::drop(Client &client)
{
    if (client.gone)
        return;
    client.gone = true;
    client.socket->closeNow();
}

// Forgets the connections that have gone. Not while the connections are
// walked: the connection may still be in use (the walk sweeps when it is over).
void RemoteServer::sweep()
{
    if (walking_ > 0)
        return;
    for (auto &client : clients_)
        if (client->gone && remote_)
            remote_->ended(client->session);
    clients_.erase(
        std::remove_if(clients_.begin(), clients_.end(), [](const auto &c) { return c->gone; }),
        clients_.end());
    // Nobody to serve: no pass, so an idle program costs nothing here.
    if (remote_ && remote_->settling())
        passNeeded();
    else if (clients_.empty())
        timer_.stop();
    const int shown = clientCount();
    if (shown != shownCount_) {
        shownCount_ = shown;
        emit clientCountChanged(shown);
    }
}

}  // namespace scc
