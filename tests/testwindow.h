#pragma once
// The main window over a station of its own, as main.cpp builds them, with
// what the tests look at: a router that records every message, the parts of
// the program, the link driver's timers, and the menu entries by their names.
#include <functional>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/messagerouter.h"
#include "app/qtdriver.h"
#include "app/remotecontrol.h"
#include "app/setupdocument.h"
#include "app/station.h"
#include "link/link.h"
#include "program/program.h"

namespace scc::test {

// Keeps every message told, text and detail. Quiet: shows no box (it takes no
// window as its view) and writes no line; questions take OK's answer.
class RecordingRouter : public MessageRouter {
public:
    explicit RecordingRouter(bool quiet) : MessageRouter(!quiet, nullptr), quiet_(quiet) {}
    void setView(MessageView *view) override
    {
        if (!quiet_)
            MessageRouter::setView(view);
    }
    std::vector<std::string> texts;
    std::vector<std::string> details;
    // Answers a question instead of the operator: the index of the choice.
    std::function<int(const std::string &text)> answer;
    int choose(Icon icon, const std::string &text, const std::string &detail,
               const std::vector<std::string> &choices, int proposed, int escape) override
    {
        if (!answer)
            return MessageRouter::choose(icon, text, detail, choices, proposed, escape);
        told(icon, text, detail);
        return answer(text);
    }

protected:
    void told(Icon, const std::string &text, const std::string &detail) override
    {
        texts.push_back(text);
        details.push_back(detail);
    }

private:
    bool quiet_;
};

// Built, and started, before the window. lineTimers: the link driver's
// timers (Qt's when none).
struct TestStation {
    TestStation(const StationOptions &options, bool quiet, TimerSource *lineTimers = nullptr)
        : recorder(quiet), own(options, recorder, lineTimers ? lineTimers : &timers)
    {
        own.start();
    }
    RecordingRouter recorder;
    QtTimerSource timers;
    Station own;
};

class TestWindow : public TestStation, public MainWindow {
public:
    struct Options : StationOptions {
        // Do not show message boxes, only record them.
        bool quietMessages = false;
        // The link driver's timers; Qt's (timer1() ...) when none.
        TimerSource *timers = nullptr;
    };

    explicit TestWindow(const Options &options)
        : TestStation(options, options.quietMessages, options.timers),
          MainWindow(own),
          chooseFile(document().chooseFile)
    {
        auto action = [this](const char *name) { return findChild<QAction *>(name); };
        auto label = [this](const char *name) { return findChild<QLabel *>(name); };
        OPEN = action("OPEN");
        SAVE = action("SAVE");
        SAVE_AS = action("SAVE_AS");
        QUIT = action("QUIT");
        SEND = action("SEND");
        READ = action("READ");
        Camera_ID = action("Camera_ID");
        IDcont = action("IDcont");
        for (int i = 0; i < 2; ++i) {
            ACK[i] = action(i == 0 ? "ACK(0)" : "ACK(1)");
            Speed[i] = action(i == 0 ? "Speed(0)" : "Speed(1)");
        }
        FastLink = action("FastLink");
        LinkMonitorAction = action("LinkMonitor");
        RemoteControlEntry = action("RemoteControl");
        HELP = action("HELP");
        Ver_NO = action("Ver_NO");
        file = findChild<QMenu *>("file");
        CAMERA = findChild<QMenu *>("CAMERA");
        SETUP = findChild<QMenu *>("SETUP");
        RecentMenu = findChild<QMenu *>("RecentMenu");
        SerialPortMenu = findChild<QMenu *>("SerialPort");
        StatusPort = label("StatusPort");
        StatusMode = label("StatusMode");
        StatusWaiting = label("StatusWaiting");
        StatusProgress = label("StatusProgress");
        StatusRemote = label("StatusRemote");
    }

    Program &program() { return own.program(); }
    Store &store() { return program().store(); }
    const Store &store() const { return own.program().store(); }
    Link &link() { return program().link(); }
    CommandSink &sender() { return program().sender(); }
    LinkSender &linkSender() { return program().sender(); }
    Panel &panel() { return program().panel(); }
    FuncMenu &funcMenu() { return program().funcMenu(); }
    CameraSet &cameraSet() { return program().cameraSet(); }
    AutoMessage &autoMessage() { return program().autoMessage(); }
    FclFiles &fclFiles() { return program().files(); }
    Dispatcher &dispatcher() { return program().dispatcher(); }
    LinkMonitor &linkMonitor() { return program().linkMonitor(); }
    const CsdState &csd() { return program().csd(); }

    const std::vector<std::string> &messages() const { return recorder.texts; }
    const std::vector<std::string> &messageDetails() const { return recorder.details; }

    std::string portName() const { return own.linkDriver().portName(); }
    bool portOpen() const { return own.linkDriver().portOpen(); }
    void choosePort(const std::string &device)
    {
        own.linkDriver().choosePort(device);
        refresh();
    }
    // After a test changed the store: the program shows it.
    void InitSet()
    {
        program().InitSet();
        refresh();
    }
    void updateStatusLine() { refresh(); }

    // The file dialogs: a function that returns the chosen path, or "" for a
    // cancel, instead of the window's.
    std::function<QString(bool save)> &chooseFile;

    QTimer &timer1() { return timer("Timer1"); }
    QTimer &timer2() { return timer("Timer2"); }
    QTimer &timer3() { return timer("Timer3"); }
    QTimer &fastPollTimer() { return timer("FastPoll"); }
    QTimer &statusTimer()
    {
        return *findChild<QTimer *>("StatusTimer", Qt::FindDirectChildrenOnly);
    }

    QAction *OPEN, *SAVE, *SAVE_AS, *QUIT, *SEND, *READ, *Camera_ID, *IDcont, *ACK[2], *Speed[2],
        *FastLink, *LinkMonitorAction, *RemoteControlEntry, *HELP, *Ver_NO;
    QMenu *file, *CAMERA, *SETUP, *RecentMenu, *SerialPortMenu;
    QLabel *StatusPort, *StatusMode, *StatusWaiting, *StatusProgress, *StatusRemote;

private:
    QTimer &timer(const char *name) { return *timers.timers().findChild<QTimer *>(name); }
};

}  // namespace scc::test

namespace scc {
using test::TestWindow;
}  // namespace scc
