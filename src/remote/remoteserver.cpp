#include "remote/remoteserver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "core/modalgate.h"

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

} // namespace

RemoteServer::RemoteServer(RemoteTarget &target, QObject *parent)
    : QObject(parent), target_(target), server_(new QTcpServer(this))
{
    server_->setMaxPendingConnections(Remote::kMaxClients + 1);
    connect(server_, &QTcpServer::newConnection, this, &RemoteServer::onNewConnection);
    timer_.setInterval(kPassMs);
    connect(&timer_, &QTimer::timeout, this, &RemoteServer::pass);
}

RemoteServer::~RemoteServer()
{
    stop();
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
    timer_.start();
    return true;
}

void RemoteServer::stop()
{
    timer_.stop();
    server_->close();
    for (auto &client : clients_)
        drop(*client, false);
    sweep();
    remote_.reset();
}

bool RemoteServer::isListening() const { return server_->isListening(); }
QHostAddress RemoteServer::address() const { return server_->serverAddress(); }
quint16 RemoteServer::port() const { return server_->serverPort(); }

bool RemoteServer::held() const
{
    return modalOpen() || (hold_ && hold_());
}

void RemoteServer::onNewConnection()
{
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (!remote_ || static_cast<int>(clients_.size()) >= Remote::kMaxClients) {
            socket->write("ERR " + QByteArray(remote_error::kTooManyClients) + "\n");
            socket->disconnectFromHost();
            continue;
        }
        socket->setReadBufferSize(kReadBuffer);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->session = remote_->session();
        client->since.start();
        Client *c = client.get();
        clients_.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, c] {
            {
                Walk walk(walking_);
                if (!c->gone)
                    pump(*c);
            }
            sweep();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, c] {
            c->gone = true;
            sweep();
        });
        emit clientCountChanged(clientCount());
    }
}

// One pass over every connection: lines left waiting by a previous pass, events
// of the operator's and the cameras' doing, connections past their time.
void RemoteServer::pass()
{
    if (!remote_)
        return;
    {
        Walk walk(walking_);
        for (auto &client : clients_) {
            if (client->gone)
                continue;
            if (!client->session.authorised() && client->since.elapsed() > authMs_) {
                send(*client, "ERR " + std::string(remote_error::kAuthNeeded));
                drop(*client, true);
                continue;
            }
            pump(*client);
        }
        if (!held())
            broadcast(remote_->events());
    }
    sweep();
}

void RemoteServer::pump(Client &client)
{
    int handled = 0;
    while (!client.gone && handled < kLinesPerPass && !held()) {
        if (!client.session.hasLine()) {
            char chunk[512];
            const qint64 n = client.socket->read(chunk, sizeof chunk);
            if (n <= 0)
                return;
            client.session.feed(chunk, static_cast<std::size_t>(n));
            continue;
        }
        answering_ = true;
        const std::string answer = remote_->next(client.session);
        answering_ = false;
        ++handled;
        if (!answer.empty())
            send(client, answer);
        if (client.session.closing()) {
            drop(client, true);
            return;
        }
        broadcast(remote_->events());
    }
}

void RemoteServer::send(Client &client, const std::string &line)
{
    if (client.gone)
        return;
    client.socket->write(line.data(), static_cast<qint64>(line.size()));
    client.socket->write("\n", 1);
    // Out at once: a client that has closed its sending side (nc at the end of
    // its input) is closed by the socket as soon as that is seen, and whatever
    // still waited in the socket's buffer would be lost.
    client.socket->flush();
    // A client that does not read its answers is not worth unbounded memory.
    if (client.socket->bytesToWrite() > kMaxPendingOutput)
        drop(client, false);
}

void RemoteServer::broadcast(const std::vector<std::string> &events)
{
    for (const std::string &event : events)
        for (auto &client : clients_)
            if (!client->gone && client->session.authorised())
                send(*client, event);
}

void RemoteServer::post(const std::string &event)
{
    if (!remote_)
        return;
    remote_->post(event);
    // An event of a command's own doing follows its answer.
    if (answering_ || held())
        return;
    {
        Walk walk(walking_);
        broadcast(remote_->events());
    }
    sweep();
}

void RemoteServer::drop(Client &client, bool flush)
{
    if (client.gone)
        return;
    client.gone = true;
    QTcpSocket *socket = client.socket;
    // The socket may say it is disconnected from inside the calls below: the
    // server must not hear of it while it walks its list of connections.
    QObject::disconnect(socket, nullptr, this, nullptr);
    if (flush) {
        socket->disconnectFromHost();
        // The last answer gets a while to leave, then the connection goes anyway.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
    } else {
        socket->abort();
    }
}

// Forgets the connections that have gone; their sockets delete themselves once
// disconnected. Not while the connections are walked: a write that meets a reset
// closes its socket at once, and the connection it belongs to is still in use
// (the walk sweeps when it is over).
void RemoteServer::sweep()
{
    if (walking_ > 0)
        return;
    const auto before = clients_.size();
    for (auto &client : clients_) {
        if (client->gone && client->socket) {
            QObject::disconnect(client->socket, nullptr, this, nullptr);
            if (client->socket->state() == QAbstractSocket::UnconnectedState)
                client->socket->deleteLater();
            client->socket = nullptr;
        }
    }
    clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                  [](const auto &c) { return c->gone; }),
                   clients_.end());
    if (clients_.size() != before)
        emit clientCountChanged(clientCount());
}

} // namespace scc
