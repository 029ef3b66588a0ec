#pragma once
// The main window "Camera Control": owns the data store, the serial port, the
// transmit queue and the program's timers, carries the menu bar and hosts the
// control panel. Its timers drive the link; its message boxes are the program's.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/interfaces.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/cameraset.h"
#include "files/csdfile.h"
#include "protocol/autosetup.h"
#include "app/stationsettings.h"
#include "pressguard.h"
#include "remote/options.h"
#include "remote/remoteview.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;
class QSettings;

namespace scc {

class AutoMessage;
class CameraSetDialog;
class Dispatcher;
class FclFiles;
class Form6Window;
class FuncMenu;
class FunctionWindow;
class Link;
class LinkListener;
class LinkMonitor;
class LinkMonitorWindow;
class LinkSender;
class Panel;
class PanelWindow;
class Program;
class QtSerialPort;
class RemoteDialog;
class RemoteServer;

class MainWindow : public QMainWindow,
                   public MainControls,
                   public Notifier,
                   public CameraLabels,
                   public AutoMessageView {
    Q_OBJECT
public:
    struct Options {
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
        // Test use: do not show message boxes, only record them.
        bool quietMessages = false;
        // The remote-control server to start (--remote, --remote-bind, --remote-token).
        RemoteSettings remote;
        // Setup > "Fast Link" ticked from the start (--fast-link), and the pause
        // after the last byte received before the next packet (--fast-link-gap);
        // not given: as remembered.
        bool fastLink = false;
        int fastLinkGap = -1;  // milliseconds; below 0 for the remembered or the link's default
    };

    explicit MainWindow(const Options &options, QWidget *parent = nullptr);
    ~MainWindow() override;

    Store &store() { return *st_; }
    Program &program() { return *program_; }
    Link &link() { return *link_; }
    CommandSink &sender();
    // The same, with its grouping of an operator action's commands.
    LinkSender &linkSender();

    // Name of the port in use as shown to the operator.
    std::string portName() const { return portName_; }
    // True while a port (or the simulated line) is open.
    bool portOpen() const;
    // Opens another port ("demo", a device path); the queue is kept.
    void choosePort(const std::string &device);

    // Notifier: a modal message box with the program's title. The program's
    // timers do not tick while it is open.
    using Notifier::message;
    void message(Icon icon, const std::string &text, const std::string &detail) override;
    bool ask(Icon icon, const std::string &text, const std::string &detail,
             const std::string &alternative) override;
    bool askLive(Icon icon, const std::string &text, const std::string &detail,
                 const std::function<std::string()> &alternative) override;
    // A box that does not hold the program: the timers and the line go on.
    void notice(Icon icon, const std::string &text, const std::string &detail) override;
    // Messages shown so far (all of them; with quietMessages they are not shown).
    const std::vector<std::string> &messages() const { return messages_; }
    // While on, a message box is shown only after the current handler has returned.
    void setDeferMessages(bool on) { deferMessages_ = on; }
    // A deferred box is still to be shown or is open.
    bool deferredBoxWaiting() const { return !deferred_.empty(); }
    // The informative text of each of them.
    const std::vector<std::string> &messageDetails() const { return details_; }

    // MainControls
    void setAckTimersEnabled(bool on) override;
    void setReadAllEnabled(bool on) override;
    void setFilterLabelEnabled(bool on) override;
    void setTallyFrameEnabled(bool on) override;
    void setIdChecked(bool on) override;

    // CameraLabels: Label12 / Label9 of the CAMERA SELECT group.
    void setTypeLabel(int camera, const std::string &text) override;
    void setIdLabel(int camera, const std::string &text) override;

    // AutoMessageView: passed on to the auto message window, made when needed.
    void showWindow() override;
    void hideWindow() override;
    void setLabel1(const std::string &text) override;
    void setLabel2(const std::string &text) override;
    void setTimerEnabled(bool on) override;

    // The windows and the logic behind them. The side windows are made on the
    // first call (hidden) and live until the end.
    Panel &panel() { return *panel_; }
    PanelWindow &panelWindow() { return *panelWindow_; }
    FuncMenu &funcMenu() { return *funcMenu_; }
    FunctionWindow &functionWindow();
    CameraSet &cameraSet() { return *cameraSet_; }
    CameraSetDialog &cameraSetDialog();
    AutoMessage &autoMessage() { return *autoMessage_; }
    Form6Window &autoMessageWindow();
    // Whether a side window has been made yet.
    bool hasSideWindows() const { return form2_ || form4_ || form6_; }
    FclFiles &fclFiles() { return *fcl_; }
    Dispatcher &dispatcher() { return *dispatcher_; }
    // The remote control's server and settings, for Setup > "Remote
    // Control..." and what the station remembers; until given, the entry is
    // off. The remote control shows its messages in remoteView().
    void attachRemote(RemoteServer &server, RemoteSettings &settings);
    RemoteView &remoteView() { return remoteField_; }
    // Setup > "Remote Control...".
    void RemoteControl_Click();
    RemoteDialog *remoteDialog() const { return remoteDialog_; }
    // How long a remote command's mistake stays in the status line.
    static constexpr int kRemoteStatusMs = 20000;
    // What the station has remembered, as last written.
    const StationSettings &remembered() const { return written_; }

    // Setup data files: the open sequence, Save and Save As. The dialogs can be
    // replaced (tests) by a function that returns the chosen path, or "" for cancel.
    void CamFileOpen();
    // The open sequence for a file chosen beforehand (the command line).
    void openSetupFile(const std::string &path);
    void SAVE_Click();
    // Save As; true when the setup was saved.
    bool CsdSave_New();
    void InitSet();
    // File > "Open Recent": the setup files opened or saved last, the newest first.
    QMenu *RecentMenu = nullptr;
    const QStringList &recentFiles() const { return station_.recent; }
    void openRecent(const QString &path);

    // Unsaved changes: the setup differs from what the current file (or the
    // start-up) gave. The title shows the file and the mark; Quit, closing the
    // window and Open ask first.
    bool setupChanged() const;
    void updateTitle();
    enum class UnsavedAnswer { Save, Discard, Cancel };
    // Replaces the question (tests); with quiet messages and none set, Discard.
    std::function<UnsavedAnswer()> answerUnsaved;
    // Asks when the setup has changed; true when the action may go on (saved,
    // discarded or nothing to ask), false on Cancel or a save that did not happen.
    bool settleChanges(const std::string &before);
    std::function<QString(bool save)> chooseFile;
    // Where the Open (save false) or Save As dialog starts; empty: the working folder.
    QString dialogStart(bool save) const;
    const std::string &CsdFile() const { return csd_->CsdFile; }

    // Bulk transfers of the selected camera.
    void READ_Click();
    void SEND_Click();
    void Command3_Click();

    // Setup > "Link Monitor...": shows the link monitor window.
    void LinkMonitor_Click();
    LinkMonitorWindow *linkMonitorWindow() { return linkMonitorWindow_.get(); }
    LinkMonitor &linkMonitor() { return *linkMonitor_; }

    // The status line: port, link mode, packets waiting, bulk progress. Its
    // timer brings it up to date a few times a second.
    QLabel *StatusPort = nullptr;
    QLabel *StatusMode = nullptr;
    QLabel *StatusWaiting = nullptr;
    QLabel *StatusProgress = nullptr;
    QLabel *StatusRemote = nullptr;  // a remote command's mistake, for a while
    void updateStatusLine();
    QTimer &statusTimer() { return StatusTimer; }

    // FUNC: shows the one function menu window.
    void Command5_Click();
    // "ID/Camera set": shows the camera type and ID dialog.
    void Camera_ID_Click();

    // Menu handlers.
    void ACK_Click(int index);
    void IDcont_Click();
    void Speed_Click(int index);
    // Setup > "Fast Link": on, each packet leaves as soon as the exchange before
    // it is complete instead of on the next link tick.
    void FastLink_Click(bool on);
    void HELP_Click();
    void QUIT_Click();
    QString aboutBoxText() const;

    // Timers, for tests and the status of the link.
    QTimer &timer1() { return Timer1; }
    QTimer &timer2() { return Timer2; }
    QTimer &timer3() { return Timer3; }
    QTimer &fastPollTimer() { return FastPoll; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void rebuildRecentMenu();
    void addRecent(const std::string &path);
    StationSettings currentStation() const;
    // Writes what has changed of the station; with places, the windows' too.
    void rememberStation(bool places);
    void restorePlace(QWidget *window);
    bool CsdSaveOk();
    void fitToScreen();
    // Places a side window the first time it is shown; true when it did.
    bool placeOver(QWidget *window);
    void keepOnScreen(QWidget *window);
    void showSideWindow(QWidget *window);
    void rebuildPortMenu();
    void buildStatusLine();
    void stopTimers();
    void onPortLost(const QString &reason);
    // "The N commands waiting were dropped." and its one and none forms.
    static std::string droppedText(int dropped);
    void showDeferred(Icon icon, const std::string &text, const std::string &detail);
    void showDeferredBoxes();
    bool showBox(Icon icon, const std::string &text, const std::string &detail,
                 const std::function<std::string()> &alternative = {});
    void checkAck(int index);
    QString fileDialog(bool save);
    void rememberFolder(const std::string &path);

    Options options_;
    // The program behind the windows; every window below shows part of it, so
    // it is declared first and goes last. The pointers name its parts.
    std::unique_ptr<Program> program_;
    // The window on the link (the monitor labels' bytes, Fast Link's wake
    // requests); goes before the program.
    class LinkView;
    std::unique_ptr<LinkListener> linkView_;
    Store *st_ = nullptr;
    Link *link_ = nullptr;
    LinkSender *sender_ = nullptr;
    FclFiles *fcl_ = nullptr;
    FuncMenu *funcMenu_ = nullptr;
    AutoMessage *autoMessage_ = nullptr;
    Panel *panel_ = nullptr;
    Dispatcher *dispatcher_ = nullptr;
    CameraSet *cameraSet_ = nullptr;
    LinkMonitor *linkMonitor_ = nullptr;
    CsdState *csd_ = nullptr;
    std::unique_ptr<SerialPort> port_;
    CsdChanges changes_;
    StationSettings station_;  // as remembered, updated as the operator goes
    StationSettings written_;  // as last written
    bool started_ = false;     // start-up has ended: the station is the operator's
    RemoteServer *remoteServer_ = nullptr;
    RemoteSettings *remoteSettings_ = nullptr;
    RemoteDialog *remoteDialog_ = nullptr;  // made on first use
    struct RemoteField final : RemoteView {
        explicit RemoteField(MainWindow &window) : w(window) {}
        void showRemote(const std::string &line) override;
        MainWindow &w;
    };
    RemoteField remoteField_{*this};
    QTimer remoteClear_;
    // The windows, each gone before the program it shows.
    std::unique_ptr<QScrollArea> panelScroll_;  // central widget: the panel scrolls on a small screen
    PanelWindow *panelWindow_ = nullptr;        // inside it
    std::unique_ptr<FunctionWindow> form2_;     // "Function"
    std::unique_ptr<CameraSetDialog> form4_;    // "Camera set"
    std::unique_ptr<Form6Window> form6_;        // "Auto Message"
    std::unique_ptr<LinkMonitorWindow> linkMonitorWindow_;  // "Link Monitor", made when first used
    NoPort noPort_;
    std::string portName_;
    bool portLost_ = false;  // the port in portName_ was open and failed
    // Devices chosen in this run that the system may not list (typed in
    // "Other...", a symbolic link, a port since unplugged): offered again.
    std::vector<std::string> chosenPorts_;
    // Ends a press held on a control when a box opens over it or its window goes.
    PressGuard pressGuard_;
    std::vector<std::string> messages_;
    std::vector<std::string> details_;
    bool shuttingDown_ = false;
    bool deferMessages_ = false;
    struct DeferredBox {
        Icon icon;
        std::string text;
        std::string detail;
    };
    std::deque<DeferredBox> deferred_;  // the first is open or about to be

    QTimer Timer1;  // link tick, 40 ms
    QTimer Timer2;  // acknowledge time-out, 100 ms
    QTimer Timer3;  // answer time-out, 500 ms
    QTimer StatusTimer;
    QTimer FastWake;  // Fast Link: the gap behind the last byte received has passed
    QTimer FastPoll;  // Fast Link on the demo line: looks for its cameras' answers
    void pollDemoLine();

    // The monitor labels show the last write and the last read as of the last
    // link tick: a fast transfer writes far more often than a label can usefully
    // be redrawn.
    void showMonitors();
    Bytes monSend_;
    Bytes monRec_;
    bool monSendNew_ = false;
    bool monRecNew_ = false;

public:
    // Menu entries, by their names.
    QMenu *file = nullptr;
    QAction *OPEN = nullptr;
    QAction *SAVE = nullptr;
    QAction *SAVE_AS = nullptr;
    QAction *QUIT = nullptr;
    QMenu *CAMERA = nullptr;
    QAction *SEND = nullptr;
    QAction *READ = nullptr;
    QMenu *SETUP = nullptr;
    QAction *Camera_ID = nullptr;
    QAction *IDcont = nullptr;
    QAction *ACK[2] = {nullptr, nullptr};
    QAction *Speed[2] = {nullptr, nullptr};
    QAction *FastLink = nullptr;
    QMenu *SerialPortMenu = nullptr;
    QAction *RemoteControlEntry = nullptr;  // "Remote Control..."
    QAction *LinkMonitorAction = nullptr;
    QAction *HELP = nullptr;
    QAction *Ver_NO = nullptr;
};

} // namespace scc
