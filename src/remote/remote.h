#pragma once
// Remote control of the panel: carries out the commands of the remote-control
// connections (see command.h) on the panel's own controls, answers each line and
// tells every connection what changed. A command goes through exactly the
// handlers an operator's click goes through, via RemoteTarget, so nothing reaches
// a camera that the panel could not send, and the panel shows what was done.
//
// Plain logic without sockets: the server hands each connection's bytes to its
// RemoteSession, asks next() for the answer to each line and sends events() to
// every connection.
#include <deque>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "protocol/mainpanelops.h"
#include "remote/command.h"
#include "remote/lines.h"

namespace scc {

// The panel as the remote control works it.
class RemoteTarget {
public:
    virtual ~RemoteTarget() = default;

    // ---- what the panel shows
    virtual int camera() const = 0;                 // 1..8, 0 for GROUP
    virtual int scene() const = 0;                  // scene of the selected camera, 1..4
    virtual int option(OptGroup group) const = 0;   // selected option's index, -1 for none
    virtual int level(LevelBar bar) const = 0;
    // An optional group that is there for the selected camera and can be worked.
    virtual bool groupShown(PanelFrame frame) const = 0;
    virtual bool copyPressed() const = 0;
    virtual bool storePressed() const = 0;
    virtual bool tally() const = 0;                 // the camera reports tally
    // CALL is pressed, and the operator's hand is not on the CALL button.
    virtual bool callOn() const = 0;

    // ---- the operator's actions, each as on the panel
    virtual void selectCamera(int camera) = 0;      // a CAMERA SELECT button
    virtual void recallScene(int scene) = 0;        // a SCENE FILE button
    virtual void storeScene(int scene) = 0;         // STORE, then a SCENE FILE button
    virtual void copyTo(int camera) = 0;            // COPY, then a CAMERA SELECT button
    virtual void selectOption(OptGroup group, int index) = 0;
    virtual void setLevel(LevelBar bar, int value) = 0;
    virtual void gainStep(bool up) = 0;             // the GAIN arrows
    virtual void filterStep(bool up) = 0;           // the FILTER arrows
    virtual void call(bool on) = 0;                 // CALL pressed, released
    virtual void autoSetup(bool white) = 0;         // AUTO WHITE, BLACK
    virtual void readAll() = 0;                     // "&Camera to PC"
    virtual void sendAll() = 0;                     // "&PC to Camerao"
    virtual void pageToCamera() = 0;                // "1Page to CAM"

    // Bracket one command of the client ("127.0.0.1:40312") as one operator
    // action: what the operator is told during it is told once, never in a box
    // that holds the program, and endAction returns the text of the first
    // message told (empty when none was).
    virtual void beginAction(const std::string &client) = 0;
    virtual std::string endAction() = 0;
};

// True when given equals expected; takes as long for every given of one length
// whatever the characters, so the answer time tells nothing about the token.
bool tokenMatches(const std::string &given, const std::string &expected);

// What a connection's next line asks of the camera line.
enum class RemoteLoad {
    None,     // nothing: auth, get, a refused line, a blank line
    Command,  // a command that may queue packets
    Bulk,     // read, send, page: a bulk transfer
};

// One connection: its lines waiting to be answered and whether it may command.
class RemoteSession {
public:
    explicit RemoteSession(bool authorised, int id = 0) : authorised_(authorised), id_(id) {}
    // Bytes received; every line they complete waits for Remote::next.
    void feed(const char *data, std::size_t size);
    bool hasLine() const { return !lines_.empty(); }
    bool authorised() const { return authorised_; }
    // The connection is to be closed once its last answer has been sent.
    bool closing() const { return closing_; }
    // Who the client is, as the operator is told ("127.0.0.1:40312").
    void setName(std::string name) { name_ = std::move(name); }
    const std::string &name() const { return name_; }

private:
    friend class Remote;
    LineSplitter splitter_;
    std::deque<RemoteLine> lines_;
    bool authorised_;
    bool closing_ = false;
    int id_;
    std::string name_;
};

class Remote {
public:
    static constexpr int kMaxClients = 8;

    // With a token, a connection must send "auth TOKEN" before anything else.
    explicit Remote(RemoteTarget &target, std::string token = {});

    bool tokenRequired() const { return !token_.empty(); }
    RemoteSession session() { return RemoteSession(!tokenRequired(), ++sessions_); }

    // What the session's next line asks of the line; None when it has none.
    RemoteLoad load(const RemoteSession &session) const;
    // Takes the session's next line and returns the answer for its client: "OK",
    // "ERR reason" or the state line; "" for a blank line, which is not answered.
    std::string next(RemoteSession &session);

    // The session's connection has gone. CALL that it pressed, and that nobody
    // pressed after it, is released by the next settle().
    void ended(const RemoteSession &session);
    // Carries out what ended sessions left to do; call where a command could be.
    void settle();

    // The event lines ("* camera 3") for every connection since the last call:
    // changes of the selected camera, its scene and tally, then posted ones.
    std::vector<std::string> events();
    // An event the program reports itself ("read done", "port lost").
    void post(const std::string &event) { posted_.push_back("* " + event); }

    // "camera=1 scene=2 BARS=ON ... M.BLK/1=0 IRIS/1=40 ... tally=off"
    std::string stateLine() const;

private:
    std::string answer(RemoteSession &session, const std::string &line);
    std::string carryOut(const RemoteSession &session, const RemoteCommand &command);

    RemoteTarget &target_;
    std::string token_;
    std::vector<std::string> posted_;
    int sessions_ = 0;
    int callBy_ = 0;            // the session whose "call on" holds CALL, 0 for none
    bool releaseCall_ = false;  // its connection has gone
    std::string releaseFor_;    // its client
    int camera_;
    int scene_;
    bool tally_;
};

} // namespace scc
