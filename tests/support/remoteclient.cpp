#include "support/remoteclient.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <algorithm>

#include "support/eventloop.h"

namespace scc::test {

Client::Client(quint16 port, int pauseUs) : pauseUs_(pauseUs)
{
    socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
        const QByteArray bytes = socket_.readAll();
        in_ += bytes;
        partial_ += bytes;
        qsizetype end;
        while ((end = partial_.indexOf('\n')) >= 0) {
            ++lines_;
            if (!partial_.startsWith("* "))
                ++answers_;
            partial_.remove(0, end + 1);
        }
    });
}

bool Client::wait(const std::function<bool()> &done, int ms) const
{
    return runUntil(done, ms, pauseUs_);
}

bool Client::connected()
{
    return wait([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
}

void Client::send(const QByteArray &bytes)
{
    socket_.write(bytes);
    socket_.flush();  // in the server's socket before the caller goes on
}

std::optional<std::string> Client::line(int ms)
{
    if (!wait([this] { return in_.contains('\n'); }, ms))
        return std::nullopt;
    const qsizetype end = in_.indexOf('\n');
    std::string text = in_.left(end).toStdString();
    in_.remove(0, end + 1);
    return text;
}

std::string Client::answer(int ms)
{
    while (auto l = line(ms)) {
        if (l->rfind("* ", 0) != 0)
            return *l;
        events.push_back(*l);
    }
    return "<no answer>";
}

std::string Client::ask(const std::string &command)
{
    send(QByteArray::fromStdString(command + "\n"));
    return answer();
}

bool Client::heard(const std::string &event)
{
    return wait(
        [&] {
            while (in_.contains('\n')) {
                auto l = line(0);
                if (l && l->rfind("* ", 0) == 0)
                    events.push_back(*l);
            }
            return std::find(events.begin(), events.end(), event) != events.end();
        },
        4000);
}

bool Client::closed()
{
    return wait([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, 4000);
}

double Client::time(const char *text, int ms)
{
    const long before = answers_;
    QElapsedTimer t;
    t.start();
    send(text);
    return wait([&] { return answers_ > before; }, ms) ? t.nsecsElapsed() / 1e6 : -1;
}

void Client::close(bool reset)
{
    if (reset)
        socket_.abort();
    else
        socket_.disconnectFromHost();
}

}  // namespace scc::test
