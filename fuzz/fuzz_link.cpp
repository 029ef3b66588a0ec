// The link's reception with the reply dispatcher, the panel logic and the
// function menu attached as the main window attaches them, over sample camera
// types. The input is a script of line bytes arriving across ticks, timer ticks,
// operator actions that queue commands, changes of the link mode, and the port
// going away and coming back. Whatever the line carries: the queue stays within
// its size, the receive buffer holds at most one partial frame, only good frames
// reach the dispatcher, and nothing is written but queued packets and ACK or
// NAK (no reply makes the program queue a command).
#include <cstdint>
#include <memory>
#include <string>

#include "core/numform.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "fuzzcheck.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "link/link.h"
#include "panel/panel.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"
#include "program/program.h"

using namespace scc;

namespace {

const std::string kTypes = std::string(SCC_SOURCE_DIR) + "/data/types";

// The largest partial frame: start, length 255, its data and one checksum byte.
constexpr std::size_t kLongestPartial = 2 + 255 + 1;

struct Script {
    const std::uint8_t *data;
    std::size_t size, pos = 0;
    bool more() const { return pos < size; }
    std::uint8_t next() { return pos < size ? data[pos++] : 0; }
};

struct Controls final : MainControls {
    void setAckTimersEnabled(bool) override {}
    void setReadAllEnabled(bool) override {}
    void setFilterLabelEnabled(bool) override {}
    void setTallyFrameEnabled(bool) override {}
    void setIdChecked(bool) override {}
};

struct Ui final : Notifier {
    using Notifier::message;
    unsigned asked = 0;
    void message(Icon, const std::string &, const std::string &) override {}
    // Every other offer of a second button is taken.
    bool ask(Icon, const std::string &, const std::string &, const std::string &) override
    {
        return (++asked & 1) != 0;
    }
};

struct World;

// The far end of the line: bytes written by the link are checked here.
struct Port final : SerialPort {
    World *world = nullptr;
    Bytes pending;
    bool isOpen() const override { return true; }
    std::size_t bytesWaiting() override { return pending.size(); }
    Bytes readAll() override
    {
        Bytes out;
        out.swap(pending);
        return out;
    }
    void write(const Bytes &bytes) override;
    bool setSpeed(int) override { return true; }
    std::string name() const override { return "fuzz"; }
};

// Told by the link after the program's own listeners.
struct Watch final : LinkListener {
    const Link *link = nullptr;
    int queued = 0;
    long refused = 0;
    void linkEvent(const LinkEvent &event) override
    {
        // A good reply is told here before the dispatcher has it.
        if (event.kind == LinkEvent::Kind::Reply) {
            queued = link->SendCnt();
            refused = link->droppedPackets();
        }
    }
    void replyReceived(const Bytes &frame, int length) override
    {
        FUZZ_CHECK(length >= 4 && static_cast<std::size_t>(length) == frame.size() &&
                       frame[1] + 4 == length && !SumCheck(frame),
                   "a bad frame reached the dispatcher");
        // No reply makes the program queue a command.
        FUZZ_CHECK(link->SendCnt() == queued && link->droppedPackets() == refused,
                   "a reply queued a command");
    }
    void bytesWritten(const Bytes &bytes) override
    {
        FUZZ_CHECK(monitorText(bytes).size() == 3 * bytes.size(), "send monitor text");
    }
    void bytesRead(const Bytes &bytes) override
    {
        FUZZ_CHECK(monitorText(bytes).size() == 3 * bytes.size(), "receive monitor text");
    }
};

struct World {
    World() : st(makeStore())
    {
        port.world = this;
        // The camera types are loaded once, into the store every input's
        // program works on.
        Program loader(*st, ui, controls, nullptr, kTypes);
        loader.startUp();
        const char *types[kCameras] = {"S10", "S20", "S30", "S40", "S10", "S20", "", "S40"};
        for (int c = 1; c <= kCameras; ++c) {
            st->CamInfo[c][0] = types[c - 1];
            st->CamInfo[c][1] = std::to_string(c);
        }
        loader.files().reload();
    }

    // A fresh program, wired as the main window's, and the live settings as
    // after start-up, for every input: its link and its dispatcher (which
    // remembers which camera each request was for) start anew.
    void start()
    {
        prog.reset();
        prog = std::make_unique<Program>(*st, ui, controls, nullptr, kTypes);
        Link &link = prog->link();
        prog->usePort(&port);
        watch.link = &link;
        link.subscribe(&watch);
        port.pending.clear();
        for (int k = 1; k <= kMainKeys; ++k)
            for (auto &row : st->MainData[k])
                row[0].clear();
        for (int m = 1, n = st->sceneItemCount(); m <= n; ++m)
            for (int c = 1; c <= kCameras; ++c)
                st->FScnData[m][c][0].clear();
        for (int m = 1, n = st->plainItemCount(); m <= n; ++m)
            for (int c = 1; c <= kCameras; ++c)
                st->FuncData[m][c].clear();
        initialiseStore(*st);
        prog->panel().InitSet();
        st->EventEnable = 1;
    }

    void check() const
    {
        FUZZ_CHECK(prog->link().SendCnt() >= 0 && prog->link().SendCnt() <= Link::kQueueSize,
                   "queue holds " + std::to_string(prog->link().SendCnt()));
        FUZZ_CHECK(prog->link().RecBuff().size() <= kLongestPartial,
                   "receive buffer holds " + std::to_string(prog->link().RecBuff().size()));
        FUZZ_CHECK(prog->link().AckTimer() >= -1 && prog->link().AckTimer() <= Link::kAckWait,
                   "AckTimer " + std::to_string(prog->link().AckTimer()));
        FUZZ_CHECK(prog->link().AnsTimer() >= -1 && prog->link().AnsTimer() <= Link::kAnsWait,
                   "AnsTimer " + std::to_string(prog->link().AnsTimer()));
        FUZZ_CHECK(st->CamNo >= 0 && st->CamNo <= kCameras, "CamNo " + std::to_string(st->CamNo));
    }

    // ms of line time on the program's timers, one link tick at a time; the
    // acknowledge and answer ticks come in the link tick in which their period
    // runs out.
    void run(int ms)
    {
        constexpr int step = Program::kLinkTickMs;
        auto due = [this](int period) { return clock / period != (clock - step) / period; };
        for (int t = step; t <= ms; t += step) {
            clock += step;
            prog->link().linkTick();
            if (due(Program::kAckTickMs))
                prog->link().ackTick();
            if (due(Program::kAnswerTickMs))
                prog->link().ansTick();
        }
    }

    void operate(std::uint8_t what)
    {
        switch (what % 8) {
        case 0: prog->readAll(); break;
        case 1: prog->sendAll(); break;
        case 2: prog->pageSend(); break;
        case 3: prog->autoMessage().Command8_Click(); break;
        case 4: prog->panel().selectCamera(what / 8 % (kCameras + 1)); break;
        case 5: prog->funcMenu().List1_Click(what / 8 % 8 - 1); break;
        case 6: prog->panel().OptionClick(OptGroup::Bar, what / 8 % 2); break;
        default: prog->panel().SpinButton1_SpinUp(); break;
        }
        // The operator's action ends when control returns to the event loop.
        prog->sender().endAction();
    }

    Ui ui;
    Controls controls;
    Port port;
    Watch watch;
    std::unique_ptr<Store> st;
    std::unique_ptr<Program> prog;
    long clock = 0;
};

void Port::write(const Bytes &bytes)
{
    const Link &link = world->prog->link();
    const bool handshakeByte = bytes.size() == 1 && (bytes[0] == ACK || bytes[0] == NAK);
    // The head leaves with the acknowledge prefix of the mode in force when it
    // is written, whatever it was queued with.
    auto unprefixed = [](const Bytes &b) {
        return !b.empty() && b[0] == ACK ? Bytes(b.begin() + 1, b.end()) : b;
    };
    const bool head = link.SendCnt() >= 1 && !bytes.empty() &&
                      unprefixed(bytes) == unprefixed(link.SendBuff(1)) &&
                      (bytes[0] == ACK) == (world->st->AckCheck != 0);
    FUZZ_CHECK(handshakeByte || head,
               "wrote" + monitorText(bytes) + ", neither ACK, NAK nor the head packet");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static World w;
    w.start();
    Script in{data, size};
    while (in.more()) {
        const std::uint8_t op = in.next();
        switch (op % 8) {
        case 0:
        case 1: {  // bytes arrive, then the next link tick
            const std::size_t n = in.next();
            for (std::size_t k = 0; k < n && in.more(); ++k)
                w.port.pending.push_back(in.next());
            w.prog->link().linkTick();
            break;
        }
        case 2: w.prog->link().linkTick(); break;
        case 3: w.prog->link().ackTick(); break;
        case 4: w.prog->link().ansTick(); break;
        case 5: w.operate(in.next()); break;
        case 6: {  // link settings: acknowledge checking, addressing, camera
            const std::uint8_t b = in.next();
            w.st->AckCheck = b & 1;
            w.st->IdCont = (b >> 1) & 1;
            if (b & 4)
                w.prog->panel().selectCamera((b >> 3) % (kCameras + 1));
            break;
        }
        default: {  // time passes; the port may go away or come back
            const std::uint8_t b = in.next();
            if (b & 0x80)
                w.prog->usePort(w.prog->link().port() ? nullptr : &w.port);
            w.run(Program::kLinkTickMs * (b & 0x3F));
            break;
        }
        }
        w.check();
    }
    return 0;
}
