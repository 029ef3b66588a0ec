#pragma once
// The remote-control tests' client over a real loopback socket, and the whole
// program on its simulated camera line with the server listening.
#include <gtest/gtest.h>

#include "qtapp.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testwindow.h"
#include "panel/panelwindow.h"
#include "remote/remoteserver.h"
#include "sim/simport.h"

namespace scc::test {

// A remote-control client: what it receives, line by line.
class Client {
public:
    explicit Client(quint16 port)
    {
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            const QByteArray bytes = socket_.readAll();
            in_ += bytes;
            all_ += bytes;
        });
    }
    bool connected()
    {
        return runUntil([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray &bytes)
    {
        socket_.write(bytes);
        socket_.flush();  // in the server's socket before the test goes on
    }
    // The next line received (an answer or an event), or none in time.
    std::optional<std::string> line(int ms = 5000)
    {
        if (!runUntil([this] { return in_.contains('\n'); }, ms))
            return std::nullopt;
        const qsizetype end = in_.indexOf('\n');
        std::string text = in_.left(end).toStdString();
        in_.remove(0, end + 1);
        return text;
    }
    // The next line that is not an event; events passed on the way are kept.
    std::string answer(int ms = 5000)
    {
        while (auto l = line(ms)) {
            if (l->rfind("* ", 0) != 0)
                return *l;
            events.push_back(*l);
        }
        return "<no answer>";
    }
    std::string ask(const std::string &command)
    {
        send(QByteArray::fromStdString(command + "\n"));
        return answer();
    }
    // Waits until the event has been received.
    bool heard(const std::string &event)
    {
        return runUntil([&] {
            while (in_.contains('\n')) {
                auto l = line(0);
                if (l && l->rfind("* ", 0) == 0)
                    events.push_back(*l);
            }
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    bool closed()
    {
        return runUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; });
    }

    // Answers (lines that are not events) received so far, read or not.
    int answersSoFar() const
    {
        int n = 0;
        for (const QByteArray &l : all_.left(all_.lastIndexOf('\n') + 1).split('\n'))
            if (!l.isEmpty() && !l.startsWith("* "))
                ++n;
        return n;
    }
    // Closes the connection at once: with reset, as a crashed client does.
    void close(bool reset = true)
    {
        if (reset)
            socket_.abort();
        else
            socket_.disconnectFromHost();
    }

    std::vector<std::string> events;

private:
    QTcpSocket socket_;
    QByteArray in_;
    QByteArray all_;
};

class RemoteServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        TestWindow::Options options;
        options.port = "demo";
        options.typesFolder = SCC_SOURCE_DIR "/data/types";
        options.quietMessages = true;
        w = std::make_unique<TestWindow>(options);
        // Eight cameras of the sample types with the IDs 1..8 of the simulated line.
        w->openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
        sim = dynamic_cast<SimulatedPort *>(w->link().port());
        ASSERT_NE(sim, nullptr);
        ASSERT_TRUE(runUntil([&] { return w->link().SendCnt() == 0; }));
        listen();
    }

    void listen(const std::string &token = {})
    {
        ASSERT_TRUE(server().listen(QHostAddress(QHostAddress::LocalHost), 0, token))
            << server().errorText().toStdString();
        port = server().port();
    }

    RemoteServer &server() { return w->station().remote().server(); }
    PanelWindow &panel() { return w->panelWindow(); }
    SimCamera &camera(int c) { return sim->line().camera(c - 1); }

    std::unique_ptr<TestWindow> w;
    SimulatedPort *sim = nullptr;
    quint16 port = 0;
};

} // namespace scc::test
