#pragma once
// The program without its windows: the data store, the link and the command
// sink, the camera types, the function menu, the auto set-up, the panel logic,
// the reply dispatcher, the camera set and the link monitor, built and wired
// once. The main window, the fuzz targets, the benchmarks and the tests all
// build this one object, so what they drive is what ships. Members are declared
// in the order they depend on each other, so they go in the reverse order.
//
// It owns no timer and no port: the window's timers call the link's ticks at
// the periods below, and the window chooses the port.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/cameraset.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "panel/panel.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"

namespace scc {

class Program {
public:
    // The periods of the program's timers, in milliseconds.
    static constexpr int kLinkTickMs = Link::kLinkTickMs;       // Timer1: Link::linkTick
    static constexpr int kAckTickMs = Link::kAckTickMs;         // Timer2: Link::ackTick
    static constexpr int kAnswerTickMs = Link::kAnswerTickMs;   // Timer3: Link::ansTick
    static constexpr int kFilterPulseMs = scc::kFilterPulseMs;  // the panel's Timer4
    static constexpr int kAutoMessageMs = scc::kAutoMessageMs;  // the auto message countdown

    // ui shows the program's messages, controls are what the link settings
    // change in the window, labels (may be null) show each camera's type and
    // ID; the camera types are the "*.fcl" files of typesFolder, or of the
    // typesFolders in turn.
    Program(Notifier &ui, MainControls &controls, CameraLabels *labels,
            const std::string &typesFolder);
    Program(Notifier &ui, MainControls &controls, CameraLabels *labels,
            const std::vector<std::string> &typesFolders);
    // The same over a store made and kept by the caller (makeStore), which
    // outlives the program: a fuzz target makes a fresh program for every input
    // over the camera types it loaded once.
    Program(Store &store, Notifier &ui, MainControls &controls, CameraLabels *labels,
            const std::string &typesFolder);
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Start-up, in order: the main keys and first values, the camera-type
    // catalogue. Then (startPanel) the acknowledge checking and addressing the
    // station starts with (on and off unless remembered otherwise), and the
    // panel groups of camera 1.
    void startUp();
    void startPanel(int ackCheck = 0, int idCont = 0);

    // The port the link uses from now on, or nullptr for none. What was asked
    // on the line before is never answered on this one.
    void usePort(SerialPort *port);

    // Opens a setup file: read it, reload the camera types it names and show
    // it (link settings, camera labels and dialog, panel, function menu; shown,
    // not sent). A file that cannot be read, or only in part, is told and what
    // was read is kept. A file that is not a setup file (opened and not
    // recognised) is refused with its message and changes nothing.
    CsdLoadResult open(const std::string &path);
    // After an open: the link settings, the camera set and the panel as the
    // store now has them.
    void InitSet();
    // Saves the setup to csd().CsdFile; a failure is told. True when saved, and
    // the saved setup is then the unchanged one. A file that was read only in
    // part is not replaced without asking: replace, Save As (the handler below;
    // without one it is a cancel) or cancel.
    bool save();
    void setSaveAsHandler(std::function<bool()> handler) { saveAs_ = std::move(handler); }
    // Whether the setup differs from what was last opened, saved or started with.
    bool setupChanged() const { return csd_.changes.changed(*st_); }
    // The setup as it is now is the unchanged one (start-up, a discard).
    void markUnchanged() { csd_.changes.markUnchanged(*st_); }

    // The bulk transfers of the selected camera, each counted as one transfer
    // of the link: read all ("Camera to PC"), send all ("PC to Camera"), the
    // function page shown ("1Page to CAM").
    void readAll();
    void sendAll();
    void pageSend();

    // The messages the program's parts tell from now on are counted, and the
    // first is kept: a remote command answers with the reason it failed.
    void beginMessages();
    // Messages told since beginMessages(), and the text of the first ("" for none).
    int messagesTold() const { return relay_.told; }
    const std::string &firstMessage() const { return relay_.first; }
    // Every message of the program's parts is offered to route first; when it
    // returns true it has been told another way (the remote control's: a
    // remote command's mistake, a later message about its packets) and no box
    // opens, and a question takes the answer OK gives. Unset: all go to the
    // notifier.
    using MessageRoute = std::function<bool(const std::string &text, const std::string &detail)>;
    void setMessageRoute(MessageRoute route) { relay_.route = std::move(route); }

    Store &store() { return *st_; }
    const Store &store() const { return *st_; }
    Link &link() { return link_; }
    const Link &link() const { return link_; }
    LinkSender &sender() { return sender_; }
    LinkMonitor &linkMonitor() { return linkMonitor_; }
    FclFiles &files() { return fcl_; }
    FuncMenu &funcMenu() { return funcMenu_; }
    AutoMessage &autoMessage() { return autoMessage_; }
    Panel &panel() { return panel_; }
    // The window's presses, which the panel and the function menu end.
    void setPresses(Presses *presses)
    {
        panel_.setPresses(presses);
        funcMenu_.setPresses(presses);
    }
    Dispatcher &dispatcher() { return dispatcher_; }
    CameraSet &cameraSet() { return cameraSet_; }
    CsdState &csd() { return csd_; }
    const CsdState &csd() const { return csd_; }

private:
    Program(std::unique_ptr<Store> owned, Store *store, Notifier &ui, MainControls &controls,
            CameraLabels *labels, const std::vector<std::string> &typesFolders);

    // What every part of the program tells goes through here to the window's
    // notifier, counted on the way.
    struct Relay final : Notifier {
        explicit Relay(Notifier &to) : ui(to) {}
        using Notifier::message;
        void message(Icon icon, const std::string &text, const std::string &detail) override
        {
            note(text);
            if (!routed(text, detail))
                ui.message(icon, text, detail);
        }
        bool ask(Icon icon, const std::string &text, const std::string &detail,
                 const std::string &alternative) override
        {
            note(text);
            return !routed(text, detail) && ui.ask(icon, text, detail, alternative);
        }
        bool askLive(Icon icon, const std::string &text, const std::string &detail,
                     const std::function<std::string()> &alternative) override
        {
            note(text);
            return !routed(text, detail) && ui.askLive(icon, text, detail, alternative);
        }
        void notice(Icon icon, const std::string &text, const std::string &detail) override
        {
            note(text);
            if (!routed(text, detail))
                ui.notice(icon, text, detail);
        }
        int choose(Icon icon, const std::string &text, const std::string &detail,
                   const std::vector<std::string> &choices, int proposed, int escape) override
        {
            note(text);
            return routed(text, detail) ? proposed
                                        : ui.choose(icon, text, detail, choices, proposed, escape);
        }
        void note(const std::string &text)
        {
            if (told++ == 0)
                first = text;
        }
        bool routed(const std::string &text, const std::string &detail) const
        {
            return route && route(text, detail);
        }
        Notifier &ui;
        MessageRoute route;
        int told = 0;
        std::string first;
    };

    Relay relay_;
    MainControls &controls_;
    std::unique_ptr<Store> owned_;  // the store, when the program made it
    Store *st_;
    Link link_;
    LinkSender sender_;
    LinkMonitor linkMonitor_;
    FclFiles fcl_;
    FuncMenu funcMenu_;
    AutoMessage autoMessage_;
    Panel panel_;
    Dispatcher dispatcher_;
    DispatcherLink dispatcherLink_;  // the dispatcher subscribed to the link
    CameraSet cameraSet_;
    CsdState csd_;
    std::function<bool()> saveAs_;
};

}  // namespace scc
