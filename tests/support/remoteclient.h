#pragma once
// A remote-control client over a real loopback socket: what it receives, line
// by line, answers told apart from events ("* ..." lines).
#include <QByteArray>
#include <QTcpSocket>
#include <optional>
#include <string>
#include <vector>

namespace scc::test {

class Client {
public:
    // pauseUs: the rest between looks while it waits (see runUntil).
    explicit Client(quint16 port, int pauseUs = 1000);

    bool connected();
    void send(const QByteArray &bytes);
    // The next line received (an answer or an event), or none in time.
    std::optional<std::string> line(int ms = 5000);
    // The next line that is not an event; events passed on the way are kept.
    std::string answer(int ms = 5000);
    std::string ask(const std::string &command);
    // Waits until the event has been received.
    bool heard(const std::string &event);
    bool closed();
    // Milliseconds from writing the line to the next answer; -1 when none
    // came in ms.
    double time(const char *line, int ms = 10000);

    // Lines received so far (answers and events), read or not.
    long linesSoFar() const { return lines_; }
    // Answers (lines that are not events) received so far, read or not.
    long answersSoFar() const { return answers_; }
    // Closes the connection at once: with reset, as a crashed client does.
    void close(bool reset = true);
    QTcpSocket &socket() { return socket_; }

    std::vector<std::string> events;

private:
    bool wait(const std::function<bool()> &done, int ms) const;

    int pauseUs_;
    QTcpSocket socket_;
    QByteArray in_;       // received, not yet read by line()
    QByteArray partial_;  // the received line not yet ended
    long lines_ = 0;
    long answers_ = 0;
};

}  // namespace scc::test
