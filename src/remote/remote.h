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
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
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
    virtual int camera() const = 0;                // 1..8, 0 for GROUP
    virtual int scene() const = 0;                 // scene of the selected camera, 1..4
    virtual int option(OptGroup group) const = 0;  // selected option's index, -1 for none
    virtual int level(LevelBar bar) const = 0;
    // An optional group that is there for the selected camera and can be worked.
    virtual bool groupShown(PanelFrame frame) const = 0;
    virtual bool copyPressed() const = 0;
    virtual bool storePressed() const = 0;
    virtual bool tally() const = 0;  // the camera reports tally
    // CALL is pressed, and the operator's hand is not on the CALL button.
    virtual bool callOn() const = 0;
    // CALL is pressed, by whoever.
    virtual bool callPressed() const = 0;
    virtual std::string filterText() const = 0;          // the filter box, "" when empty
    virtual std::string gainLabel(int range) const = 0;  // LOW, MID, HIGH: 0..2
    // The link: the port ("demo", the device, "" for none), acknowledge
    // checking ("Ack On"), camera-ID addressing, Fast Link.
    virtual std::string portName() const = 0;
    virtual bool ackOn() const = 0;
    virtual bool idOn() const = 0;
    virtual bool fastLink() const = 0;
    // The oldest bulk transfer still under way.
    struct Transfer {
        bool reading;  // read all; else send all or page send
        int done, total;
    };
    virtual std::optional<Transfer> transfer() const = 0;

    // ---- what the store holds for camera 1..8, selected or not
    virtual int storedScene(int camera) const = 0;
    virtual int storedOption(int camera, OptGroup group) const = 0;  // -1 for none
    virtual int storedLevel(int camera, LevelBar bar) const = 0;
    // The camera's type has the optional group.
    virtual bool typeHas(int camera, PanelFrame frame) const = 0;
    // The type code and the ID as the Camera set shows them ("" for none).
    virtual std::string typeCode(int camera) const = 0;
    virtual std::string cameraId(int camera) const = 0;

    // ---- the operator's actions, each as on the panel
    virtual void selectCamera(int camera) = 0;  // a CAMERA SELECT button
    virtual void recallScene(int scene) = 0;    // a SCENE FILE button
    virtual void storeScene(int scene) = 0;     // STORE, then a SCENE FILE button
    virtual void copyTo(int camera) = 0;        // COPY, then a CAMERA SELECT button
    virtual void selectOption(OptGroup group, int index) = 0;
    virtual void setLevel(LevelBar bar, int value) = 0;
    virtual void gainStep(bool up) = 0;      // the GAIN arrows
    virtual void filterStep(bool up) = 0;    // the FILTER arrows
    virtual void call(bool on) = 0;          // CALL pressed, released
    virtual void autoSetup(bool white) = 0;  // AUTO WHITE, BLACK
    virtual void readAll() = 0;              // "&Camera to PC"
    virtual void sendAll() = 0;              // "&PC to Camerao"
    virtual void pageToCamera() = 0;         // "1Page to CAM"
    // File > Save: "" when saved, else why not ("no file" when the setup has
    // none yet, or the message told).
    virtual std::string save() = 0;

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
    None,     // nothing: auth, get, hello, ping, cameras, save, a refused line, a blank line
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

    // The session's client has gone (its lines may still be carried out).
    // CALL that it pressed, and that nobody pressed after it, is released by
    // the next settle().
    void ended(const RemoteSession &session);
    // Carries out what ended sessions left to do; call where a command could be.
    void settle();
    bool settling() const { return releaseCall_; }

    // At most one event per field per link tick: a burst (a held
    // arrow, a drag, a read all) is told by its last value.
    static constexpr long long kEventMs = Link::kLinkTickMs;
    // The event lines ("* camera 3", "* BARS ON", "* M.BLK/1 12 camera=3") for
    // every connection since the last call: each field of the state line that
    // changed (but the port, which has events of its own) for the selected
    // camera, the camera first, then each stored option and level of another
    // camera that changed, then the posted ones. A field told less than
    // kEventMs before nowMs waits for a later call; without a time none waits.
    std::vector<std::string> events(std::optional<long long> nowMs = std::nullopt);
    // Fields that changed wait to be told.
    bool eventsWaiting() const { return waiting_; }
    // An event the program reports itself ("read done", "port lost").
    void post(const std::string &event) { posted_.push_back("* " + event); }

    // "camera=1 scene=2 BARS=ON ... M.BLK/1=0 IRIS/1=40 ... tally=off call=off
    // filter=- ... groups=MONITOR_SEL,FILTER,CALL"
    std::string stateLine() const;
    // Camera 1..8's stored live state: "camera=3 scene=1 BARS=OFF ... BLACK/2=0".
    std::string stateLine(int camera) const;
    // "1=SC100:C01 2=-:- ..."
    std::string camerasLine() const;

    // The answer to "hello".
    static std::string helloLine();
    static constexpr int kProtocol = 2;

private:
    std::string answer(RemoteSession &session, const std::string &line);
    std::string carryOut(const RemoteSession &session, const RemoteCommand &command);
    using Field = std::pair<std::string, std::string>;  // name, value
    std::vector<Field> fields() const;
    std::vector<Field> storedFields(int camera) const;  // options and levels
    struct Told {
        std::string value;
        long long at;
    };
    // Tells the field when it changed and may be told now; false when it waits.
    bool tell(std::map<std::string, Told> &told, const Field &field, long long now,
              const std::string &suffix, std::vector<std::string> &out);

    RemoteTarget &target_;
    std::string token_;
    std::vector<std::string> posted_;
    int sessions_ = 0;
    int callBy_ = 0;                    // the session whose "call on" holds CALL, 0 for none
    bool releaseCall_ = false;          // its connection has gone
    std::string releaseFor_;            // its client
    std::map<std::string, Told> told_;  // the selected camera's fields
    std::map<std::string, Told> toldOf_[kCameras + 1];  // other cameras' stored fields
    int toldCamera_;
    bool waiting_ = false;
};

}  // namespace scc
