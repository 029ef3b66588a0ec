// The station without a window: the message router in its modes, and the link
// driver on a fake clock over fake ports (the line's time passes only when the
// test says so).
#include <QCoreApplication>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/linepace.h"
#include "app/linkdriver.h"
#include "app/messagerouter.h"
#include "app/qtdriver.h"
#include "app/station.h"
#include "core/modalgate.h"
#include "link/link.h"
#include "program/program.h"
#include "testdoubles.h"

using namespace scc;

namespace {

using test::FakePort;

// Timers on a clock of the test's: advance() moves it a millisecond at a time
// and fires what is due, in the order the timers were made.
class FakeTimers final : public TimerSource {
public:
    struct Timer final : DriverTimer {
        Timer(FakeTimers &c, bool once, std::function<void()> f)
            : clock(c), singleShot(once), fire(std::move(f))
        {}
        void start(int ms) override
        {
            interval = ms;
            due = clock.now + ms;
            active = true;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }
        FakeTimers &clock;
        bool singleShot;
        std::function<void()> fire;
        int interval = 0;
        long due = 0;
        bool active = false;
    };

    std::unique_ptr<DriverTimer> make(const std::string &name, bool singleShot, bool,
                                      std::function<void()> fire) override
    {
        auto timer = std::make_unique<Timer>(*this, singleShot, std::move(fire));
        timers[name] = timer.get();
        return timer;
    }

    void advance(long ms)
    {
        for (const long end = now + ms; now < end;) {
            ++now;
            for (auto &[name, t] : timers) {
                if (!t->active || t->due > now)
                    continue;
                if (t->singleShot)
                    t->active = false;
                else
                    t->due = now + std::max(1, t->interval);
                t->fire();
            }
        }
    }

    long now = 0;
    std::map<std::string, Timer *> timers;
};

// Opens a FakePort for any device but "/dev/bad"; keeps the last one and its
// handlers, so a test can unplug it.
class FakePorts final : public PortOpener {
public:
    std::unique_ptr<SerialPort> open(const std::string &device, int bps, const Handlers &h,
                                     std::string &error) override
    {
        if (device == "/dev/bad") {
            error = "No such file or directory";
            return nullptr;
        }
        auto port = std::make_unique<FakePort>();
        port->speed = bps;
        last = port.get();
        handlers = h;
        ++opened;
        return port;
    }
    void unplug()
    {
        last->open = false;
        handlers.lost("the device was unplugged");
    }
    FakePort *last = nullptr;
    Handlers handlers;
    int opened = 0;
};

// A view that records its boxes and answers as told.
struct RecordingView final : MessageView {
    bool showBox(Icon, const std::string &text, const std::string &detail,
                 const std::function<std::string()> &alternative) override
    {
        boxes.push_back(text + "|" + detail + (alternative ? "|" + alternative() : ""));
        return answer;
    }
    void showNotice(Icon, const std::string &text, const std::string &) override
    {
        notices.push_back(text);
    }
    std::vector<std::string> boxes, notices;
    bool answer = true;
};

// What a FILE got, for the router's log.
std::string logged(std::FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(MessageRouter, ABoxWithAWindowALogLineAndAnEventWithout)
{
    // With a window: what comes before it is held and shown once it is there;
    // then each message is its box, and a question gets the window's answer.
    {
        std::FILE *log = std::tmpfile();
        MessageRouter router(true, log);
        std::vector<std::string> events;
        router.setListener(
            [&](const std::string &text, const std::string &) { events.push_back(text); });
        router.message(Icon::Exclamation, "The serial port x could not be opened: gone", "detail");
        EXPECT_FALSE(router.ask(Icon::Exclamation, "No Acknowledge", {}, "Discard"))
            << "held: OK's answer";
        RecordingView view;
        router.setView(&view);
        EXPECT_EQ(view.boxes,
                  (std::vector<std::string>{"The serial port x could not be opened: gone|detail",
                                            "No Acknowledge|"}));
        EXPECT_TRUE(router.ask(Icon::Exclamation, "No Acknowledge", "d", "Discard 3 waiting"));
        EXPECT_EQ(view.boxes.back(), "No Acknowledge|d|Discard 3 waiting");
        router.notice(Icon::Exclamation, "The transmit queue is full.", {});
        EXPECT_EQ(view.notices, std::vector<std::string>{"The transmit queue is full."});
        EXPECT_TRUE(logged(log).empty());
        EXPECT_TRUE(events.empty()) << "the window tells the operator; no event";
        std::fclose(log);
    }
    // Without a window: one line each on the log, and the listener; a
    // question takes OK's answer, so nothing waits for a person.
    {
        std::FILE *log = std::tmpfile();
        MessageRouter router(false, log);
        std::vector<std::string> events;
        router.setListener(
            [&](const std::string &text, const std::string &) { events.push_back(text); });
        router.message(Icon::Exclamation, "No Camera ID");
        EXPECT_FALSE(router.askLive(Icon::Exclamation, "No Acknowledge",
                                    "Camera 2 did not answer.\nAnother line.",
                                    [] { return std::string("Discard"); }));
        router.notice(Icon::Exclamation, "The transmit queue is full.", "1 command was refused.");
        EXPECT_EQ(logged(log), "studiocam: No Camera ID\n"
                               "studiocam: No Acknowledge: Camera 2 did not answer. Another line.\n"
                               "studiocam: The transmit queue is full.: 1 command was refused.\n");
        EXPECT_EQ(events, (std::vector<std::string>{"No Camera ID", "No Acknowledge",
                                                    "The transmit queue is full."}));
        std::fclose(log);
    }
}

class StationTest : public ::testing::Test {
protected:
    void build(const std::string &port)
    {
        log = std::tmpfile();
        router = std::make_unique<MessageRouter>(false, log);
        StationOptions options;
        options.port = port;
        options.window = false;  // as --headless
        options.typesFolder = SCC_SOURCE_DIR "/data/types";
        station = std::make_unique<Station>(options, *router, &timers, &ports);
        station->linkDriver().setPortListener(
            [this](const std::string &e) { events.push_back(e); });
        station->start();
    }
    void TearDown() override
    {
        station.reset();
        if (log)
            std::fclose(log);
    }
    Link &link() { return station->program().link(); }

    FakeTimers timers;
    FakePorts ports;
    std::FILE *log = nullptr;
    std::unique_ptr<MessageRouter> router;
    std::unique_ptr<Station> station;
    std::vector<std::string> events;
};

// The line's pace: the first change after a quiet period is shown at once,
// the later ones of a period together when it ends, with the latest state,
// and a busy line is shown at most once a period.
TEST(LinePace, AtOnceAfterAQuietPeriodElseAtItsEnd)
{
    struct Case {
        const char *name;
        std::vector<long> changes;                 // ms on the clock; the state is the time
        std::vector<std::pair<long, long>> shows;  // when, which state
    };
    std::vector<long> steady;
    for (long t = 0; t < 200; t += 5)
        steady.push_back(t);
    const std::vector<Case> cases = {
        {"a lone change", {7}, {{7, 7}}},
        {"a burst within a period", {0, 1, 5, 39}, {{0, 0}, {40, 39}}},
        {"a change just after the period", {0, 40}, {{0, 0}, {40, 40}}},
        {"after a quiet period", {0, 3, 85}, {{0, 0}, {40, 3}, {85, 85}}},
        {"a steady stream",
         steady,
         {{0, 0}, {40, 35}, {80, 75}, {120, 115}, {160, 155}, {200, 195}}},
    };
    for (const Case &c : cases) {
        FakeTimers clock;
        long state = -1;
        std::vector<std::pair<long, long>> shows;
        LinePace pace(clock, 40, [&] { shows.emplace_back(clock.now, state); });
        for (long t = 0; t < 400; clock.advance(1), ++t)
            for (long at : c.changes)
                if (at == t) {
                    state = t;
                    pace.changed();
                }
        EXPECT_EQ(shows, c.shows) << c.name;
        EXPECT_FALSE(pace.busy()) << c.name << ": quiet once nothing came for a period";
    }
}

// The ticks at the program's periods: the first packet after the answer
// tick's first pass, its acknowledge awaited for a second, "No Acknowledge"
// and the next one; nothing ticks while a modal box is open.
TEST_F(StationTest, TheLinkRunsOnTheDriversTimers)
{
    build("/dev/fake0");
    ASSERT_NE(ports.last, nullptr);
    EXPECT_EQ(station->linkDriver().portState(), LinkStatus::Port::Open);
    EXPECT_EQ(ports.last->speed, 9600);
    EXPECT_TRUE(timers.timers.at("Timer1")->active);
    EXPECT_TRUE(timers.timers.at("Timer2")->active) << "Ack On from the start";
    EXPECT_EQ(timers.timers.at("Timer1")->interval, Program::kLinkTickMs);
    EXPECT_EQ(timers.timers.at("Timer2")->interval, Program::kAckTickMs);
    EXPECT_EQ(timers.timers.at("Timer3")->interval, Program::kAnswerTickMs);

    station->program().sender().SendCmd("2301");
    station->program().sender().SendCmd("2302");
    {
        ModalScope box;  // the operator reads a box: the line waits
        timers.advance(2000);
        EXPECT_TRUE(ports.last->writes.empty());
    }
    timers.advance(Program::kAnswerTickMs + Program::kLinkTickMs);
    ASSERT_EQ(ports.last->writes.size(), 1u);
    EXPECT_EQ(link().SendCnt(), 2);
    timers.advance(Link::kAckWait * Program::kAckTickMs + Program::kLinkTickMs);
    EXPECT_EQ(
        logged(log),
        "studiocam: No Acknowledge: Command 2301 for camera 1 got no acknowledge within 1 s and "
        "was given up.\n");
    EXPECT_EQ(link().SendCnt(), 1) << "the packet is dropped and the queue goes on";
    EXPECT_EQ(ports.last->writes.size(), 2u);
    ports.last->incoming = {0x06};
    timers.advance(Program::kLinkTickMs);
    EXPECT_EQ(link().SendCnt(), 0);

    // "Ack Off": the acknowledge timers stop.
    station->program().store().AckCheck = 1;
    SetAckCont(station->program().store(), station->controls(), 1);
    EXPECT_FALSE(timers.timers.at("Timer2")->active);
    EXPECT_FALSE(timers.timers.at("Timer3")->active);
}

// A port that fails is left at once, told once the operation has returned,
// with what waited dropped; choosing it again opens a new one. A port that
// cannot be opened is told the same way.
TEST_F(StationTest, APortLostAndOpenedAgain)
{
    build("/dev/fake0");
    timers.advance(Program::kAnswerTickMs);
    EXPECT_EQ(events, std::vector<std::string>{"port /dev/fake0"});
    station->program().sender().SendCmd("2301");
    station->program().sender().SendCmd("2302");
    ports.unplug();
    EXPECT_TRUE(logged(log).empty()) << "not from inside the port's operation";
    timers.advance(1);
    EXPECT_EQ(logged(log),
              "studiocam: The serial port /dev/fake0 stopped working: the device was unplugged: "
              "The 2 commands waiting were dropped. Until the program is started again on a "
              "working port, commands reach no camera.\n");
    EXPECT_EQ(events.back(), "port lost");
    EXPECT_EQ(station->linkDriver().portState(), LinkStatus::Port::Lost);
    EXPECT_FALSE(station->linkDriver().portOpen());
    EXPECT_EQ(link().SendCnt(), 0);

    station->linkDriver().choosePort("/dev/fake0");
    EXPECT_EQ(ports.opened, 2);
    EXPECT_EQ(events.back(), "port /dev/fake0");
    EXPECT_TRUE(station->linkDriver().portOpen());
    station->program().sender().SendCmd("2301");
    timers.advance(Program::kLinkTickMs);
    EXPECT_EQ(ports.last->writes.size(), 1u) << "the new port carries the line";

    station->program().sender().SendCmd("2302");  // behind the one awaiting its acknowledge
    station->linkDriver().choosePort("/dev/bad");
    EXPECT_EQ(events.back(), "port none");
    EXPECT_EQ(station->linkDriver().portState(), LinkStatus::Port::None);
    EXPECT_NE(
        logged(log).find(
            "studiocam: The serial port /dev/bad could not be opened: No such file or directory: "
            "The 2 commands waiting were dropped. The program goes on without a port.\n"),
        std::string::npos);
    EXPECT_EQ(logged(log).find("Setup >"), std::string::npos) << "no menu without a window";
    EXPECT_EQ(station->linkDriver().chosenPorts(),
              (std::vector<std::string>{"/dev/fake0", "/dev/bad"}));
}

}  // namespace

// A remote port someone else holds: said once, without a window with no word
// of a menu it does not have.
TEST_F(StationTest, ARemotePortTakenIsSaidWithoutTheWindowsMenu)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    log = std::tmpfile();
    router = std::make_unique<MessageRouter>(false, log);
    StationOptions options;
    options.port = "/dev/fake0";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.remote.enabled = true;
    options.remote.port = holder.serverPort();
    station = std::make_unique<Station>(options, *router, &timers, &ports);
    station->start();
    const std::string said = logged(log);
    EXPECT_NE(said.find("could not listen on port " + std::to_string(holder.serverPort())),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("Setup >"), std::string::npos) << said;
}

// The Fast Link wake on Qt: a precise single shot waits its delay to the
// microsecond (never less), a new start replaces the old one, and a stopped
// one never fires.
TEST(QtTimerSourceTest, APreciseShotWaitsItsDelayAndNoLonger)
{
    using namespace std::chrono;
    int argc = 1;
    char name[] = "test_station";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtTimerSource source;
    int fired = 0;
    steady_clock::time_point firedAt;
    auto timer = source.make("FastWake", true, true, [&] {
        ++fired;
        firedAt = steady_clock::now();
    });
    auto runFor = [&](milliseconds span) {
        const auto end = steady_clock::now() + span;
        while (steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    };

    const auto started = steady_clock::now();
    timer->startAfter(seconds(10));
    timer->startAfter(microseconds(1500));
    EXPECT_TRUE(timer->isActive());
    runFor(milliseconds(300));
    EXPECT_EQ(fired, 1) << "the second start replaced the first";
    EXPECT_GE(firedAt - started, microseconds(1500));
    EXPECT_LT(firedAt - started, milliseconds(250));
    EXPECT_FALSE(timer->isActive());

    timer->startAfter(microseconds(800));
    timer->stop();
    EXPECT_FALSE(timer->isActive());
    runFor(milliseconds(20));
    EXPECT_EQ(fired, 1) << "a stopped wake never fires";

    timer->startAfter(microseconds(0));
    runFor(milliseconds(20));
    EXPECT_EQ(fired, 2) << "no delay: on the next pass of the event loop";
}
