#pragma once
// The main window "Camera Control": a view of a station built and started
// before it. It carries the menu bar, the control panel, the status line and
// the side windows, shows the station's messages as boxes (it is the router's
// view while it lives) and turns the operator's menu choices into calls of the
// station.
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/mainwindowboxes.h"
#include "app/messagerouter.h"
#include "app/sidewindows.h"
#include "app/stationsettings.h"
#include "core/startup.h"
#include "files/cameraset.h"
#include "files/csdfile.h"
#include "link/link.h"
#include "pressguard.h"
#include "protocol/autosetup.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;

namespace scc {

class CameraSetDialog;
class Form6Window;
class FunctionWindow;
class LinePace;
class LinkMonitorWindow;
class PanelWindow;
class Program;
class RemoteDialog;
class SetupDocument;
class Station;
struct MainMenus;
class StatusLine;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Station &station, QWidget *parent = nullptr);
    ~MainWindow() override;

    Station &station() { return station_; }
    Program &program();

    // The windows. The side windows are made on the first call (hidden) and
    // live until the end.
    PanelWindow &panelWindow() { return *panelWindow_; }
    FunctionWindow &functionWindow();
    CameraSetDialog &cameraSetDialog();
    Form6Window &autoMessageWindow();
    LinkMonitorWindow *linkMonitorWindow() { return linkMonitorWindow_.get(); }
    // Whether a side window has been made yet.
    bool hasSideWindows() const { return form2_ || form4_ || form6_; }
    // Setup > "Remote Control...".
    void RemoteControl_Click();
    RemoteDialog *remoteDialog() const { return remoteDialog_; }

    // Setup data files: the open sequence, Save and Save As, Open Recent, the
    // change mark and the question before a change is lost, all the station's
    // setup document's; the window calls it, gives it its file dialogs and
    // shows its title.
    SetupDocument &document();
    const SetupDocument &document() const;
    void CamFileOpen();
    // The open sequence for a file chosen beforehand (the command line).
    void openSetupFile(const std::string &path);
    void SAVE_Click();
    // Save As; true when the setup was saved.
    bool CsdSave_New();
    // File > "Open Recent": the setup files opened or saved last, the newest first.
    const QStringList &recentFiles() const;
    void openRecent(const QString &path);
    bool setupChanged() const;
    void updateTitle();
    // Asks when the setup has changed; true when the action may go on.
    bool settleChanges(const std::string &before);
    // Where the Open (save false) or Save As dialog starts; empty: the working folder.
    QString dialogStart(bool save) const;
    const std::string &CsdFile() const;
    // Ends the program at once, without the question (a signal): the station's
    // settings are remembered, the setup document keeps its recovery copy.
    void quitWithoutAsking();

    // Bulk transfers of the selected camera.
    void READ_Click();
    void SEND_Click();
    void Command3_Click();
    // FUNC: shows the one function menu window.
    void Command5_Click();
    // "ID/Camera set": shows the camera type and ID dialog.
    void Camera_ID_Click();
    // Setup > "Link Monitor...": shows the link monitor window.
    void LinkMonitor_Click();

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

    // Shows what the station has now: the status line (port, link mode,
    // packets waiting, bulk progress), the title and the Setup menu's marks.
    // Its timer does it a few times a second.
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // What the logic needs of the window, each a small object of its own.
    struct Controls final : MainControls {
        explicit Controls(MainWindow &w) : w(w) {}
        void setAckTimersEnabled(bool) override {}  // the link driver's
        void setReadAllEnabled(bool on) override;
        void setFilterLabelEnabled(bool on) override;
        void setTallyFrameEnabled(bool on) override;
        void setIdChecked(bool on) override;
        MainWindow &w;
    };
    struct Labels final : CameraLabels {
        explicit Labels(MainWindow &w) : w(w) {}
        void setTypeLabel(int camera, const std::string &text) override;
        void setIdLabel(int camera, const std::string &text) override;
        MainWindow &w;
    };
    // The bytes last written and read, for the monitor labels.
    struct LinkView final : LinkListener {
        explicit LinkView(MainWindow &w) : w(w) {}
        void bytesWritten(const Bytes &bytes) override;
        void bytesRead(const Bytes &bytes) override;
        MainWindow &w;
    };
    // Passed on to the auto message window, made on the first call.
    struct AutoView final : AutoMessageView {
        explicit AutoView(MainWindow &w) : w(w) {}
        void showWindow() override;
        void hideWindow() override;
        void setLabel1(const std::string &text) override;
        void setLabel2(const std::string &text) override;
        void setTimerEnabled(bool on) override;
        MainWindow &w;
    };

    Store &store();
    const Store &store() const;
    void connectMenus();
    void rebuildRecentMenu();
    // Writes what has changed of the station; with places, the windows' too.
    void rememberStation(bool places);
    QList<QRect> placesWritten_;  // the windows' places as last written
    bool settingsTold_ = false;   // the settings that cannot be written, in the status line
    void fitToScreen();
    QString fileDialog(bool save);
    void showMonitors();

    Station &station_;
    Controls controls_{*this};
    Labels labels_{*this};
    AutoView autoView_{*this};
    LinkView linkView_{*this};
    bool started_ = false;                  // the window is up: the station is the operator's
    RemoteDialog *remoteDialog_ = nullptr;  // made on first use
    std::unique_ptr<StatusLine> statusLine_;
    // The windows, each gone before the program it shows.
    std::unique_ptr<QScrollArea>
        panelScroll_;                         // central widget: the panel scrolls on a small screen
    PanelWindow *panelWindow_ = nullptr;      // inside it
    std::unique_ptr<FunctionWindow> form2_;   // "Function"
    std::unique_ptr<CameraSetDialog> form4_;  // "Camera set"
    std::unique_ptr<Form6Window> form6_;      // "Auto Message"
    std::unique_ptr<LinkMonitorWindow> linkMonitorWindow_;  // "Link Monitor", made when first used
    SideWindows sideWindows_;
    // Ends a press held on a control when a box opens over it or its window goes.
    PressGuard pressGuard_;
    WindowBoxes boxes_{*this, pressGuard_};
    bool shuttingDown_ = false;
    QTimer StatusTimer{this};

    // The monitor labels show the last write and the last read: as of the last
    // link tick on the tick, and with Fast Link, which writes far more often
    // than a label can usefully be redrawn, as the line's pace lets them.
    Bytes monSend_;
    Bytes monRec_;
    bool monSendNew_ = false;
    bool monRecNew_ = false;
    // Something the line brought is to be shown (Fast Link).
    void lineChanged();
    std::unique_ptr<LinePace> linePace_;
    bool statusDue_ = false;  // the status timer's refresh waits for the pace

    std::unique_ptr<MainMenus> menus_;
    QMenu *RecentMenu = nullptr;  // File > Open Recent, filled by the window
};

}  // namespace scc
