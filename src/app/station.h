#pragma once
// The station: the program and the parts around it that a window shows but
// does not own, built before any window and widget-free: the message router
// (given), the link driver with its timers and port, what the station
// remembers between runs, and small adapters through which the program's logic
// reaches a window's controls and camera labels once a window shows them.
// main.cpp builds it, starts it, and then builds the main window over it, or
// none (--headless).
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/stationsettings.h"
#include "core/startup.h"
#include "files/cameraset.h"
#include "remote/options.h"
#include "app/linkdriver.h"
#include "app/messagerouter.h"
#include "remote/remoteview.h"

class QSettings;

namespace scc {

class Program;
class QtTimerSource;
class SetupDocument;
class RemoteControl;
class SystemPorts;

struct StationOptions {
    // Device to open; "demo" for the built-in simulated cameras; empty for
    // the port remembered, else the platform's port 1.
    std::string port;
    // Folder whose "*.fcl" files are the camera types (the working folder);
    // when typesFolders is not empty, those folders in turn instead.
    std::string typesFolder;
    std::vector<std::string> typesFolders;
    // Where the station's settings are remembered; none: the program starts
    // with the defaults and remembers nothing. What the options above ask
    // for wins over what is remembered.
    QSettings *settings = nullptr;
    // The remote-control server to start (--remote, --remote-bind, --remote-token).
    RemoteSettings remote;
    // Setup > "Fast Link" ticked from the start (--fast-link), and the pause
    // after the last byte before the next packet (--fast-link-gap); not
    // given: as remembered.
    bool fastLink = false;
    int fastLinkGap = -1;  // milliseconds; below 0 for the remembered or the link's default
    // --no-fast-link: Fast Link off whatever was remembered; --ack and
    // --camera-id: AckCheck and IdCont to start with (-1: as remembered).
    bool noFastLink = false;
    int ackCheck = -1;
    int idCont = -1;
    // A window will show the station (--headless: none), so its messages may
    // point to the window's menus.
    bool window = true;
    // Where the setup document keeps its recovery copy; empty: none.
    QString recoveryPath;
};

class Station {
public:
    // timers and ports: nullptr for Qt's timers and the system's ports.
    Station(const StationOptions &options, MessageRouter &router, TimerSource *timers = nullptr,
            PortOpener *ports = nullptr);
    ~Station();
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    // Start-up, in order: the main keys, the camera-type catalogue, camera 1
    // and scene 1, the line speed, the port, the link tick, the acknowledge
    // checking and addressing (on and off unless remembered otherwise), the
    // panel groups of camera 1; then the remote control listens as the
    // options ask, else as remembered (on the loopback address only).
    void start();
    // Every timer stops and the port is let go; queued packets are dropped.
    void stop();
    bool started() const { return started_; }

    const StationOptions &options() const { return options_; }
    MessageRouter &router() { return router_; }
    Program &program() { return *program_; }
    const Program &program() const { return *program_; }
    LinkDriver &linkDriver() { return *driver_; }
    // The timers the link driver runs on; a window paces what it shows on them.
    TimerSource &timers() { return *timers_; }
    // The setup as a document: open, save, the change mark and title, the
    // question before a change is lost, the recovery copy.
    SetupDocument &document() { return *document_; }
    const SetupDocument &document() const { return *document_; }
    RemoteControl &remote() { return *remote_; }
    const RemoteControl &remote() const { return *remote_; }
    const LinkDriver &linkDriver() const { return *driver_; }
    // As remembered, updated as the operator goes.
    StationSettings &remembered() { return remembered_; }
    const StationSettings &remembered() const { return remembered_; }
    // What the station would remember now: the port, the line speed, the link
    // settings, Fast Link, the remote control, the recent files and the last
    // folder.
    StationSettings current() const;
    // Writes what has changed of it since the last write (none without
    // settings).
    void remember();
    // The settings cannot be written (a read-only file, its folder a plain
    // file): what was read is used, and what changes is not remembered. ""
    // while they can be; set at start or at the first write that fails.
    const std::string &settingsProblem() const { return settingsProblem_; }

    // What the program's logic changes on a window: its controls and camera
    // labels. Set while a window shows them; what was set before is shown
    // when the window comes.
    void setControls(MainControls *controls);
    // The controls as the logic changes them (SetAckCont, SetIDCont).
    MainControls &controls() { return controls_; }
    void setCameraLabels(CameraLabels *labels);
    // Where a remote command's mistakes are shown (the window's status line);
    // none: a line on standard error without a window.
    void setRemoteView(RemoteView *view) { remoteField_.view = view; }

private:
    // SetAckCont's timers go to the driver, the rest to the window, kept for
    // a window that comes later.
    struct Controls final : MainControls {
        explicit Controls(Station &s) : station(s) {}
        void setAckTimersEnabled(bool on) override;
        void setReadAllEnabled(bool on) override;
        void setFilterLabelEnabled(bool on) override;
        void setTallyFrameEnabled(bool on) override;
        void setIdChecked(bool on) override;
        void showOn(MainControls &to) const;
        // Keeps what was set and shows it on the window, if there is one.
        void keep(bool &kept, bool on, void (MainControls::*show)(bool));
        Station &station;
        MainControls *view = nullptr;
        bool readAll = true, filterLabel = true, tallyFrame = true, idChecked = false;
    };
    struct Labels final : CameraLabels {
        void setTypeLabel(int camera, const std::string &text) override;
        void setIdLabel(int camera, const std::string &text) override;
        CameraLabels *view = nullptr;
        std::optional<std::string> type[kCameras + 1];
        std::optional<std::string> id[kCameras + 1];
    };

    struct RemoteField final : RemoteView {
        explicit RemoteField(Station &s) : station(s) {}
        void showRemote(const std::string &line) override;
        Station &station;
        RemoteView *view = nullptr;
    };

    StationOptions options_;
    MessageRouter &router_;
    StationSettings remembered_;
    StationSettings written_;  // as last written
    std::string settingsProblem_;
    Controls controls_;
    Labels labels_;
    RemoteField remoteField_{*this};
    QObject context_;  // the loop's calls for the station
    std::unique_ptr<QtTimerSource> qtTimers_;
    TimerSource *timers_ = nullptr;
    std::unique_ptr<SystemPorts> systemPorts_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<LinkDriver> driver_;
    std::unique_ptr<SetupDocument> document_;
    std::unique_ptr<RemoteControl> remote_;
    bool started_ = false;
};

}  // namespace scc
