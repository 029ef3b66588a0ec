// The remote-control protocol without a socket: cutting lines, every command and
// every refusal, what each command does on the panel, the token, the state line
// and the events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fakes.h"
#include "remote/backlog.h"
#include "testdoubles.h"
#include "core/version.h"
#include "remote/remote.h"

using namespace scc;

namespace {

std::vector<RemoteLine> split(const std::vector<std::string> &pieces)
{
    LineSplitter s;
    std::vector<RemoteLine> out;
    for (const std::string &p : pieces)
        s.feed(p.data(), p.size(), out);
    return out;
}

std::string show(const std::vector<RemoteLine> &lines)
{
    std::string out;
    for (const RemoteLine &l : lines) {
        if (!out.empty())
            out += "|";
        out += l.kind == RemoteLine::Kind::TooLong    ? "<long>"
               : l.kind == RemoteLine::Kind::NotAscii ? "<ascii>"
                                                      : "[" + l.text + "]";
    }
    return out;
}

TEST(RemoteLines, SplitsAtLineFeedsAndBoundsEveryLine)
{
    const std::string max(256, 'a');
    // clang-format off
    struct { const char *name; std::vector<std::string> pieces; std::string lines; } cases[] = {
        {"lf", {"get\n"}, "[get]"},
        {"crlf", {"get\r\n"}, "[get]"},
        {"split_anywhere", {"ca", "mera 2\r", "\nget", "\n"}, "[camera 2]|[get]"},
        {"several_in_one", {"a\nb\r\n\n"}, "[a]|[b]|[]"},
        {"no_line_end_yet", {"get"}, ""},
        {"exactly_256", {max + "\n"}, "[" + max + "]"},
        {"256_and_crlf", {max + "\r\n"}, "[" + max + "]"},
        {"257", {max + "b\n"}, "<long>"},
        {"257_with_cr", {max + "b\r\n"}, "<long>"},
        {"long_then_good", {std::string(5000, 'x'), "y\nget\n"}, "<long>|[get]"},
        {"tab_is_text", {"get\tnow\n"}, "[get\tnow]"},
        {"stray_cr", {"ge\rt\n"}, "<ascii>"},
        {"nul", {std::string("ge\0t\n", 5)}, "<ascii>"},
        {"latin1", {"cam\xE9ra\n"}, "<ascii>"},
        {"utf8", {"cam\xC3\xA9ra\n"}, "<ascii>"},
        {"del", {"get\x7F\n"}, "<ascii>"},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(show(split(c.pieces)), c.lines) << c.name;
}

TEST(RemoteLines, AMegabyteWithoutLineEndKeepsNoMoreThanOneLine)
{
    LineSplitter s;
    std::vector<RemoteLine> out;
    const std::string chunk(64 * 1024, 'z');
    for (int i = 0; i < 16; ++i)
        s.feed(chunk.data(), chunk.size(), out);
    EXPECT_TRUE(out.empty());
    s.feed("\nget\n", 5, out);
    EXPECT_EQ(show(out), "<long>|[get]");
}

class RemoteCommands : public ::testing::Test {
protected:
    std::string send(const std::string &line)
    {
        RemoteSession session = remote.session();
        session.feed(line.data(), line.size());
        session.feed("\n", 1);
        return remote.next(session);
    }
    std::string actions()
    {
        std::string out;
        for (const std::string &a : target.actions)
            out += (out.empty() ? "" : "; ") + a;
        target.actions.clear();
        return out;
    }

    test::RecordingTarget target;
    Remote remote{target};
};

// Every command, every form error: the answer and what reached the panel.
TEST_F(RemoteCommands, EachLineAnsweredAndCarriedOut)
{
    // Option groups and level bars by their enum value: BARS 0 .. MONITOR SEL 6,
    // M.BLK 0, IRIS 1, DTL 2, R GAIN 3, B GAIN 4, R BLACK 5, B BLACK 6.
    target.levels[LevelBar::Iris] = 40;
    target.levels[LevelBar::BGain] = -126;
    // clang-format off
    struct { const char *line, *answer, *actions; } cases[] = {
        {"camera 2", "OK", "camera 2"},
        {"CAMERA 8", "OK", "camera 8"},
        {"camera group", "OK", "camera 0"},
        {"  camera \t 3  ", "OK", "camera 3"},
        {"camera 0", "ERR value out of range", ""},
        {"camera 9", "ERR value out of range", ""},
        {"camera 99999999999999", "ERR value out of range", ""},
        {"camera -1", "ERR usage: camera 1..8|GROUP", ""},
        {"camera 2.0", "ERR usage: camera 1..8|GROUP", ""},
        {"camera", "ERR usage: camera 1..8|GROUP", ""},
        {"camera 1 2", "ERR usage: camera 1..8|GROUP", ""},
        {"scene 4", "OK", "scene 4"},
        {"scene 5", "ERR value out of range", ""},
        {"store 1", "OK", "store 1"},
        {"store 0", "ERR value out of range", ""},
        {"copy 5", "OK", "copy 5"},
        {"copy group", "ERR usage: copy 1..8", ""},
        {"option BARS ON", "OK", "option 0 1"},
        {"option bars off", "OK", "option 0 0"},
        {"option DTL OFF", "OK", "option 1 1"},
        {"option SHUTTER ON", "OK", "option 2 1"},
        {"option GAIN HIGH", "OK", "option 3 2"},
        {"option WHT_BAL memory", "OK", "option 4 1"},
        {"option IRIS AUTO", "OK", "option 5 2"},
        {"option IRIS remote", "OK", "option 5 1"},
        {"option MONITOR_SEL ENCR", "OK", "option 6 16"},
        {"option monitor_sel b", "OK", "option 6 4"},
        {"option WHT BAL", "ERR unknown group", ""},
        {"option WHT BAL AUTO", "ERR usage: option GROUP CAPTION", ""},
        {"option WHTBAL AUTO", "ERR unknown group", ""},
        {"option BARS MAYBE", "ERR unknown caption", ""},
        {"option M.BLK ON", "ERR unknown group", ""},
        {"option BARS", "ERR usage: option GROUP CAPTION", ""},
        {"level IRIS 40", "OK", "level 1 40"},
        {"level M.BLK 127", "OK", "level 0 127"},
        {"level m.blk 0", "OK", "level 0 0"},
        {"level DTL =-128", "OK", "level 2 -128"},
        {"level DTL =+12", "OK", "level 2 12"},
        {"level GAIN 5", "OK", "level 3 5"},
        {"level GAIN/1 5", "OK", "level 3 5"},
        {"level GAIN/2 -3", "OK", "level 4 -128"},
        {"level BLACK/2 +7", "OK", "level 6 7"},
        {"level BLACK/1 12", "OK", "level 5 12"},
        {"level IRIS +5", "OK", "level 1 45"},
        {"level IRIS -255", "OK", "level 1 -128"},
        {"level IRIS +255", "OK", "level 1 127"},
        {"level IRIS 128", "ERR value out of range", ""},
        {"level IRIS =-129", "ERR value out of range", ""},
        {"level IRIS +256", "ERR value out of range", ""},
        {"level IRIS/2 1", "ERR value out of range", ""},
        {"level GAIN/3 1", "ERR value out of range", ""},
        {"level GAIN/0 1", "ERR value out of range", ""},
        {"level GAIN/x 1", "ERR usage: level GROUP[/K] VALUE|+N|-N|=VALUE", ""},
        {"level IRIS ten", "ERR usage: level GROUP[/K] VALUE|+N|-N|=VALUE", ""},
        {"level IRIS +", "ERR usage: level GROUP[/K] VALUE|+N|-N|=VALUE", ""},
        {"level IRIS =", "ERR usage: level GROUP[/K] VALUE|+N|-N|=VALUE", ""},
        {"level SHUTTER 1", "ERR unknown group", ""},
        {"level IRIS", "ERR usage: level GROUP[/K] VALUE|+N|-N|=VALUE", ""},
        {"gain up", "OK", "gain up"},
        {"GAIN Down", "OK", "gain down"},
        {"gain left", "ERR usage: gain up|down", ""},
        {"filter up", "OK", "filter up"},
        {"filter down", "OK", "filter down"},
        {"call on", "OK", "call on"},
        {"call off", "OK", "call off"},
        {"call", "ERR usage: call on|off", ""},
        {"auto white", "OK", "auto white"},
        {"auto black", "OK", "auto black"},
        {"auto grey", "ERR usage: auto white|black", ""},
        {"read", "OK", "read"},
        {"send", "OK", "send"},
        {"page", "OK", "page"},
        {"read all", "ERR usage: read", ""},
        {"get now", "ERR usage: get [1..8]", ""},
        {"get 0", "ERR value out of range", ""},
        {"get 9", "ERR value out of range", ""},
        {"get 2 3", "ERR usage: get [1..8]", ""},
        {"ping", "OK", ""},
        {"PING now", "ERR usage: ping", ""},
        {"hello now", "ERR usage: hello", ""},
        {"save", "OK", "save"},
        {"auth", "ERR usage: auth TOKEN", ""},
        {"auth anything", "OK", ""},
        {"reboot", "ERR unknown command", ""},
        {"cameras 2", "ERR usage: cameras", ""},
        {"; rm -rf /", "ERR unknown command", ""},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(send(c.line), c.answer) << c.line;
        EXPECT_EQ(actions(), c.actions) << c.line;
    }
    EXPECT_EQ(send("hello"), "studiocam " + std::string(kVersion) + " protocol 2");
}

// Refusals that depend on what the panel shows: nothing is done.
TEST_F(RemoteCommands, RefusedWhereThePanelCouldNotDoIt)
{
    // clang-format off
    struct { const char *line; std::function<void(test::RecordingTarget &)> state; const char *answer; } cases[] = {
        {"option MONITOR_SEL R", [](auto &t) { t.monitor = false; }, "ERR no such group in this camera type"},
        {"filter up", [](auto &t) { t.filter = false; }, "ERR no such group in this camera type"},
        {"call on", [](auto &t) { t.tallyGroup = false; }, "ERR no such group in this camera type"},
        {"read", [](auto &t) { t.cam = 0; }, "ERR GROUP is selected; this needs a camera 1..8"},
        {"copy 3", [](auto &t) { t.cam = 0; }, "ERR GROUP is selected; this needs a camera 1..8"},
        {"camera 3", [](auto &t) { t.copy = true; }, "ERR COPY is pressed on the panel"},
        {"scene 3", [](auto &t) { t.store = true; }, "ERR STORE is pressed on the panel"},
    };
    // clang-format on
    for (const auto &c : cases) {
        target = test::RecordingTarget();
        c.state(target);
        EXPECT_EQ(send(c.line), c.answer) << c.line;
        EXPECT_EQ(actions(), "") << c.line;
    }
    // What GROUP can do on the panel it can do here.
    target = test::RecordingTarget();
    target.cam = 0;
    for (const char *line : {"send", "page", "auto white", "option BARS ON", "store 2", "scene 3"})
        EXPECT_EQ(send(line), "OK") << line;
    // STORE pressed does not stand in the way of a store, nor COPY of a copy.
    target.cam = 2;
    target.store = target.copy = true;
    EXPECT_EQ(send("store 2"), "OK");
    EXPECT_EQ(send("copy 4"), "OK");
}

TEST_F(RemoteCommands, WhatTheOperatorIsToldIsTheReason)
{
    target.tell = "Different the Camera Types";
    EXPECT_EQ(send("copy 6"), "ERR Different the Camera Types");
    EXPECT_EQ(actions(), "copy 6");
    EXPECT_EQ(send("copy 6"), "OK");
}

TEST_F(RemoteCommands, StateLine)
{
    target.cam = 3;
    target.scn = 2;
    target.options[OptGroup::Bar] = 1;
    target.options[OptGroup::Gain] = -1;
    target.levels[LevelBar::Iris] = 40;
    target.levels[LevelBar::BBlk] = -5;
    EXPECT_EQ(send("get"),
              "camera=3 scene=2 BARS=ON DTL=OFF SHUTTER=OFF GAIN=? WHT_BAL=PRESET IRIS=AUTO "
              "MONITOR_SEL=ENCR M.BLK/1=0 IRIS/1=40 DTL/1=0 GAIN/1=0 GAIN/2=0 BLACK/1=0 "
              "BLACK/2=-5 tally=off call=off filter=3200K gain_labels=0dB,9dB,18dB store=off "
              "copy=off port=demo ack=on id=off fast=off transfer=none "
              "groups=MONITOR_SEL,FILTER,CALL");
    target.cam = 0;
    target.monitor = false;
    target.filter = false;
    target.tallyOn = true;
    target.callHeld = true;
    target.filterBox = "";
    target.gainLabels[1] = "9 dB";
    target.store = true;
    target.port = "";
    target.ack = false;
    target.id = target.fast = true;
    target.bulk = RemoteTarget::Transfer{true, 12, 39};
    const std::string line = send("GET");
    EXPECT_EQ(line.rfind("camera=GROUP scene=2 ", 0), 0u) << line;
    EXPECT_EQ(line.find("MONITOR_SEL="), std::string::npos) << line;
    const std::string tail = line.substr(line.find(" tally="));
    EXPECT_EQ(tail, " tally=on call=on filter=- gain_labels=0dB,9_dB,18dB store=on copy=off "
                    "port=none ack=off id=on fast=on transfer=read:12/39 groups=CALL");
    target.tallyGroup = false;
    target.bulk = RemoteTarget::Transfer{false, 1, 2};
    const std::string none = send("get");
    EXPECT_NE(none.find(" transfer=send:1/2 groups=-"), std::string::npos) << none;
    EXPECT_EQ(actions(), "");
}

// Another camera's stored state without selecting it, and every camera's type
// and ID.
TEST_F(RemoteCommands, AnotherCameraAndTheCameraSet)
{
    target.storedOptions[5][OptGroup::Bar] = 1;
    target.storedOptions[5][OptGroup::Gain] = -1;
    target.storedLevels[5][LevelBar::RGain] = -7;
    target.noMonitor[5] = true;
    EXPECT_EQ(send("get 5"), "camera=5 scene=1 BARS=ON DTL=OFF SHUTTER=OFF GAIN=? WHT_BAL=PRESET "
                             "IRIS=AUTO M.BLK/1=0 IRIS/1=0 DTL/1=0 GAIN/1=-7 GAIN/2=0 BLACK/1=0 "
                             "BLACK/2=0");
    EXPECT_NE(send("get 4").find(" MONITOR_SEL=ENCR "), std::string::npos);
    target.types[1] = "SC100";
    target.ids[1] = "C01";
    target.types[3] = "SC 200";
    target.ids[3] = "";
    EXPECT_EQ(send("cameras"), "1=SC100:C01 2=-:- 3=SC_200:- 4=-:- 5=-:- 6=-:- 7=-:- 8=-:-");
    EXPECT_EQ(actions(), "");
}

TEST_F(RemoteCommands, SaveAnswersWhyItDidNot)
{
    target.saveRefusal = "no file";
    EXPECT_EQ(send("save"), "ERR no file");
    target.saveRefusal = "not saved";
    target.tell = "The setup could not be saved to /ro/a.csd: Permission denied";
    EXPECT_EQ(send("save"), "ERR The setup could not be saved to /ro/a.csd: Permission denied");
    EXPECT_EQ(target.saves, 2);
    EXPECT_EQ(target.openActions, 0);
}

TEST_F(RemoteCommands, EventsTellWhatChangedOnce)
{
    EXPECT_TRUE(remote.events().empty());
    target.cam = 3;
    target.scn = 2;
    target.tallyOn = true;
    remote.post("read done");
    EXPECT_EQ(remote.events(),
              (std::vector<std::string>{"* camera 3", "* scene 2", "* tally on", "* read done"}));
    EXPECT_TRUE(remote.events().empty());
    target.cam = 0;
    target.tallyOn = false;
    EXPECT_EQ(remote.events(), (std::vector<std::string>{"* camera GROUP", "* tally off"}));
}

// Every field of the state line is told when it changes, in its own name and
// value; another camera's stored fields with the camera; the port has events
// of its own.
TEST_F(RemoteCommands, EveryFieldIsAnEvent)
{
    target.options[OptGroup::Bar] = 1;
    target.levels[LevelBar::Mblk] = 12;
    target.callHeld = true;
    target.filterBox = "5600K";
    target.gainLabels[2] = "24dB";
    target.copy = true;
    target.ack = false;
    target.bulk = RemoteTarget::Transfer{true, 3, 39};
    target.monitor = false;
    target.port = "/dev/ttyUSB0";
    target.storedLevels[3][LevelBar::Mblk] = 7;
    EXPECT_EQ(remote.events(),
              (std::vector<std::string>{"* BARS ON", "* M.BLK/1 12", "* call on", "* filter 5600K",
                                        "* gain_labels 0dB,9dB,24dB", "* copy on", "* ack off",
                                        "* transfer read:3/39", "* groups FILTER,CALL",
                                        "* M.BLK/1 7 camera=3"}));
    EXPECT_TRUE(remote.events().empty());
    // A camera change comes first, then what differs on the camera selected;
    // what the camera left stores (as it showed it) is not news.
    target.storedLevels[1][LevelBar::Mblk] = 12;
    target.cam = 3;
    target.levels[LevelBar::Mblk] = 7;
    target.bulk.reset();
    EXPECT_EQ(remote.events(),
              (std::vector<std::string>{"* camera 3", "* M.BLK/1 7", "* transfer none"}));
    EXPECT_TRUE(remote.events().empty());
    target.storedLevels[1][LevelBar::Mblk] = 13;
    EXPECT_EQ(remote.events(), std::vector<std::string>{"* M.BLK/1 13 camera=1"});
}

// A burst gives at most one event per field per tick, and its last value
// arrives; the camera's change holds back what it shows.
TEST_F(RemoteCommands, ABurstIsToldByItsLastValue)
{
    long long now = 1000;
    auto level = [&](int v) { target.levels[LevelBar::Mblk] = v; };
    level(1);
    EXPECT_EQ(remote.events(now), std::vector<std::string>{"* M.BLK/1 1"});
    for (int v = 2; v <= 5; ++v) {
        level(v);
        now += 9;
        EXPECT_TRUE(remote.events(now).empty()) << v;
        EXPECT_TRUE(remote.eventsWaiting());
    }
    now = 1000 + Remote::kEventMs;
    EXPECT_EQ(remote.events(now), std::vector<std::string>{"* M.BLK/1 5"});
    EXPECT_FALSE(remote.eventsWaiting());
    // Another field is not held up by this one.
    level(6);
    target.tallyOn = true;
    EXPECT_EQ(remote.events(now + 1), std::vector<std::string>{"* tally on"});
    target.cam = 2;
    EXPECT_EQ(remote.events(now + 2), std::vector<std::string>{"* camera 2"});
    target.cam = 4;
    target.options[OptGroup::Bar] = 1;
    EXPECT_TRUE(remote.events(now + 3).empty()) << "held with the camera";
    EXPECT_EQ(remote.events(now + 2 + Remote::kEventMs),
              (std::vector<std::string>{"* camera 4", "* BARS ON", "* M.BLK/1 6"}));
}

TEST(RemoteToken, ComparedWhole)
{
    // clang-format off
    struct { const char *given, *expected; bool match; } cases[] = {
        {"s3cret", "s3cret", true}, {"s3creT", "s3cret", false}, {"s3cre", "s3cret", false},
        {"s3crets", "s3cret", false}, {"s3crets3cret", "s3cret", false}, {"", "s3cret", false},
        {"", "", false},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(tokenMatches(c.given, c.expected), c.match) << c.given << " / " << c.expected;
}

TEST(RemoteToken, OnlyTheRightTokenOpensTheConnection)
{
    test::RecordingTarget target;
    Remote remote(target, "s3cret");
    auto run = [&](std::vector<std::string> lines, RemoteSession &s) {
        std::vector<std::string> answers;
        for (const std::string &l : lines) {
            const std::string text = l + "\n";
            s.feed(text.data(), text.size());
        }
        while (s.hasLine() && !s.closing())
            answers.push_back(remote.next(s));
        return answers;
    };
    // clang-format off
    struct { const char *name; std::vector<std::string> lines; std::vector<std::string> answers; bool closing; } cases[] = {
        {"right", {"", "auth s3cret", "camera 2"}, {"", "OK", "OK"}, false},
        {"wrong", {"auth S3CRET", "camera 2"}, {"ERR wrong token"}, true},
        {"none_first", {"camera 2", "auth s3cret"}, {"ERR auth needed"}, true},
        {"garbage_first", {"\xFF\xFE", "auth s3cret"}, {"ERR not ASCII text"}, true},
        {"long_first", {std::string(300, 'a'), "auth s3cret"}, {"ERR line too long"}, true},
        {"wrong_later", {"auth s3cret", "auth other", "camera 2"}, {"OK", "ERR wrong token"}, true},
    };
    // clang-format on
    for (const auto &c : cases) {
        target.actions.clear();
        RemoteSession s = remote.session();
        EXPECT_FALSE(s.authorised());
        EXPECT_EQ(run(c.lines, s), c.answers) << c.name;
        EXPECT_EQ(s.closing(), c.closing) << c.name;
        EXPECT_EQ(target.actions.size(), c.closing ? 0u : 1u) << c.name;
    }
}

// What the next line asks of the camera line decides whether it may wait:
// what queues nothing is answered at once, whatever waits.
TEST(RemoteLoads, OfTheNextLine)
{
    test::RecordingTarget target;
    Remote open(target), locked(target, "s3cret");
    // clang-format off
    struct { const char *line; RemoteLoad open, locked; } cases[] = {
        {"get", RemoteLoad::None, RemoteLoad::None},
        {"auth s3cret", RemoteLoad::None, RemoteLoad::None},
        {"   ", RemoteLoad::None, RemoteLoad::None},
        {"xyzzy", RemoteLoad::None, RemoteLoad::None},
        {"level IRIS 300", RemoteLoad::None, RemoteLoad::None},
        {"\x01", RemoteLoad::None, RemoteLoad::None},
        {"level IRIS 30", RemoteLoad::Command, RemoteLoad::None},
        {"camera 2", RemoteLoad::Command, RemoteLoad::None},
        {"call on", RemoteLoad::Command, RemoteLoad::None},
        {"read", RemoteLoad::Bulk, RemoteLoad::None},
        {"send", RemoteLoad::Bulk, RemoteLoad::None},
        {"PAGE", RemoteLoad::Bulk, RemoteLoad::None},
    };
    // clang-format on
    for (const auto &c : cases) {
        const std::string text = std::string(c.line) + "\n";
        RemoteSession a = open.session(), b = locked.session();
        EXPECT_EQ(open.load(a), RemoteLoad::None) << "no line yet";
        a.feed(text.data(), text.size());
        b.feed(text.data(), text.size());
        EXPECT_EQ(open.load(a), c.open) << c.line;
        EXPECT_EQ(locked.load(b), c.locked) << c.line << " before the token";
    }
}

// CALL that a client pressed is released once it has gone, by the panel's own
// release and in the name of that client; not when someone pressed it after.
TEST(RemoteCall, EndsWithTheClientThatPressedIt)
{
    test::RecordingTarget target;
    Remote remote(target);
    auto client = [&](const std::string &name) {
        RemoteSession s = remote.session();
        s.setName(name);
        return s;
    };
    auto say = [&](RemoteSession &s, const std::string &line) {
        const std::string text = line + "\n";
        s.feed(text.data(), text.size());
        return remote.next(s);
    };
    RemoteSession a = client("a"), b = client("b");
    ASSERT_EQ(say(a, "call on"), "OK");
    remote.ended(b);
    remote.settle();
    EXPECT_EQ(target.actions, std::vector<std::string>{"call on"}) << "b did not press it";
    remote.ended(a);
    EXPECT_EQ(target.actions.size(), 1u) << "released only where a command could be";
    remote.settle();
    EXPECT_EQ(target.actions, (std::vector<std::string>{"call on", "call off"}));
    EXPECT_EQ(target.clients, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(target.openActions, 0);

    // Pressed after a by b: a's going releases nothing; b's does.
    target.actions.clear();
    ASSERT_EQ(say(a, "call on"), "OK");
    ASSERT_EQ(say(b, "call on"), "OK");
    remote.ended(a);
    remote.settle();
    EXPECT_EQ(target.actions.size(), 2u);
    remote.ended(b);
    remote.settle();
    EXPECT_EQ(target.actions.back(), "call off");

    // Released by a client, or no longer on (the operator's hand on it): nothing.
    target.actions.clear();
    ASSERT_EQ(say(a, "call on"), "OK");
    ASSERT_EQ(say(b, "call off"), "OK");
    target.callByRemote = true;
    remote.ended(a);
    remote.settle();
    EXPECT_EQ(target.actions.size(), 2u);
    ASSERT_EQ(say(b, "call on"), "OK");
    target.callByRemote = false;
    remote.ended(b);
    remote.settle();
    EXPECT_EQ(target.actions.size(), 3u);
}

// The line time a waiting packet is counted at: whole 40 ms ticks, or with
// Fast Link its bytes and acknowledge on the wire and the gap.
TEST(RemoteBacklogTime, OfOnePacket)
{
    // clang-format off
    struct { std::size_t bytes; int baud; bool fast; int gap; int ms; } cases[] = {
        {10, 9600, false, 0, 40},     // 11.5 ms on the wire: one tick
        {100, 9600, false, 0, 120},   // 105 ms: three ticks
        {100, 19200, false, 0, 80},   // 52 ms: two ticks
        {10, 9600, true, 1, 12},
        {10, 19200, true, 0, 5},
    };
    // clang-format on
    for (const auto &c : cases)
        EXPECT_EQ(RemoteBacklog::packetMs(c.bytes, c.baud, c.fast, c.gap), c.ms)
            << c.bytes << " bytes at " << c.baud;
}

// When a client's next line waits: a half-full transmit queue holds every
// command; a remote bulk transfer still waiting holds the next bulk transfer
// only; about a second of remote packets holds every command.
TEST(RemoteBacklogHold, WhenTheNextLineWaits)
{
    auto st = makeStore();
    st->CommSpeed = "9600";
    test::RecordingNotifier ui;
    test::FakePort port;
    Link link(*st, ui);
    link.setPort(&port);
    RemoteBacklog backlog(link, *st);
    const Bytes packet{0x02, 0x02, 0x23, 0x01, 0xD9, 0xFF};
    auto queue = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(link.append(packet, 1), Link::Append::Queued);
    };
    EXPECT_FALSE(backlog.holds(RemoteLoad::Command));
    EXPECT_FALSE(backlog.holds(RemoteLoad::Bulk));

    backlog.begin();  // a remote read of a few packets
    queue(3);
    backlog.end(true);
    EXPECT_FALSE(backlog.holds(RemoteLoad::Command));
    EXPECT_TRUE(backlog.holds(RemoteLoad::Bulk));

    backlog.begin();  // remote commands worth a second of the line
    queue(RemoteBacklog::kLimitMs / RemoteBacklog::kTickMs);
    backlog.end(false);
    EXPECT_TRUE(backlog.holds(RemoteLoad::Command));

    link.discardQueue();
    EXPECT_FALSE(backlog.holds(RemoteLoad::Command));
    EXPECT_FALSE(backlog.holds(RemoteLoad::Bulk));
    queue(Link::kQueueSize / 2 + 1);  // the operator's own packets
    EXPECT_TRUE(backlog.holds(RemoteLoad::Command));
}

}  // namespace
