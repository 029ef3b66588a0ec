#include "mainwindow.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>

#include "app/linepace.h"
#include "app/linkmonitorwindow.h"
#include "app/mainwindowboxes.h"
#include "app/mainwindowmenus.h"
#include "app/mainwindowstatus.h"
#include "app/remotecontrol.h"
#include "app/setupdocument.h"
#include "app/sidewindows.h"
#include "remote/remotedialog.h"
#include "app/station.h"
#include "core/windowhelpers.h"
#include "core/modalgate.h"
#include "files/camerasetdialog.h"
#include "files/fclfiles.h"
#include "funcmenu/funcmenu.h"
#include "funcmenu/functionwindow.h"
#include "bulk/bulk.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "link/linkstatus.h"
#include "link/qtserialport.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "protocol/autosetup.h"
#include "protocol/dispatcher.h"
#include "protocol/form6window.h"
#include "program/program.h"
#include "remote/remoteservice.h"

namespace scc {

MainWindow::MainWindow(Station &station, QWidget *parent)
    : QMainWindow(parent), station_(station), sideWindows_(*this, station.options().settings)
{
    setObjectName("Form1");
    setWindowTitle(kWindowTitle);
    Program &program = station_.program();

    // The panel. The function menu, the camera set dialog and the auto message
    // window are made the first time they are used (their logic keeps what
    // they show until then), so the main window comes up quickly.
    // On a screen too small for the panel the window fits the screen and the
    // panel scrolls; on a large one the window shows the whole panel.
    panelScroll_ = std::make_unique<QScrollArea>(this);
    panelScroll_->setObjectName("PanelScroll");
    panelScroll_->setFrameShape(QFrame::NoFrame);
    panelScroll_->setWidgetResizable(true);
    panelWindow_ = new PanelWindow(program.panel(), program.autoMessage(), panelScroll_.get());
    panelScroll_->setWidget(panelWindow_);
    setCentralWidget(panelScroll_.get());
    program.autoMessage().setView(&autoView_);
    program.setPresses(&pressGuard_);

    // With Fast Link the line is shown at most once a link tick period.
    linePace_ = std::make_unique<LinePace>(station_.timers(), Program::kLinkTickMs, [this] {
        showMonitors();
        if (statusDue_)
            refresh();
    });
    program.link().subscribe(&linkView_);
    station_.linkDriver().setTickListener([this] {
        if (!linePace_->busy())
            showMonitors();
    });

    connect(panelWindow_, &PanelWindow::funcClicked, this, &MainWindow::Command5_Click);
    connect(panelWindow_, &PanelWindow::openClicked, this, &MainWindow::CamFileOpen);
    connect(panelWindow_, &PanelWindow::saveClicked, this, &MainWindow::SAVE_Click);
    connect(panelWindow_, &PanelWindow::readAllClicked, this, &MainWindow::READ_Click);
    connect(panelWindow_, &PanelWindow::sendAllClicked, this, &MainWindow::SEND_Click);
    connect(panelWindow_, &PanelWindow::pageToCamClicked, this, &MainWindow::Command3_Click);

    menus_ = std::make_unique<MainMenus>(*menuBar());
    RecentMenu = menus_->recent;
    connectMenus();
    statusLine_ = std::make_unique<StatusLine>(*statusBar());
    StatusTimer.setObjectName("StatusTimer");
    StatusTimer.setInterval(250);
    connect(&StatusTimer, &QTimer::timeout, this, [this] {
        // While the line's pace runs, the status line and the title are shown
        // with the monitors when its period ends, in one frame with them.
        if (linePace_->busy()) {
            statusDue_ = true;
            linePace_->changed();
        } else {
            refresh();
        }
        rememberStation(false);
    });
    StatusTimer.start();
    // From here on the window shows what the station's logic changes, and
    // what it changed before (a port failure at start-up is shown once the
    // window is up).
    station_.setControls(&controls_);
    station_.setCameraLabels(&labels_);
    station_.router().setView(&boxes_);

    // A folder without camera types is said once, where the eye goes, without
    // a box; the Camera set dialog says it too.
    const std::string noTypes = program.cameraSet().noTypesNote();
    if (!noTypes.empty())
        statusLine_->showNote(noTypes);
    station_.setRemoteView(statusLine_.get());
    // Settings that cannot be written are told once: in the status line and,
    // at start, in a box that does not hold the program.
    if (!station_.settingsProblem().empty())
        station_.router().notice(Icon::Exclamation, kSettingsUnwritableText,
                                 station_.settingsProblem());

    SetupDocument &doc = document();
    doc.chooseFile = [this](bool save) { return fileDialog(save); };
    doc.onTitle = [this](const QString &title) { setWindowTitle(title); };
    doc.onRemembered = [this] {
        rebuildRecentMenu();
        rememberStation(false);
    };
    rebuildRecentMenu();
    refresh();
    QSettings *settings = station_.options().settings;
    const QByteArray place = settings ? readWindowPlace(*settings, objectName()) : QByteArray();
    if (place.isEmpty() || !restoreGeometry(place))
        fitToScreen();
    boxes_.release();
    started_ = true;
}

Program &MainWindow::program() { return station_.program(); }
Store &MainWindow::store() { return station_.program().store(); }
const Store &MainWindow::store() const { return station_.program().store(); }

void MainWindow::fitToScreen()
{
    // The whole panel with the menu bar and the status line, as far as the
    // screen has room for it (less a margin for the window's frame).
    panelWindow_->ensurePolished();
    QSize want = panelWindow_->sizeHint().expandedTo(panelWindow_->minimumSizeHint());
    want.rheight() += menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        const QSize fits = room.size() - QSize(16, 48);
        if (want.width() > fits.width() || want.height() > fits.height()) {
            // The scroll bars take room from the panel.
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            want += QSize(bar, bar);
            want = want.boundedTo(fits);
            resize(want);
            move(room.topLeft());
            return;
        }
    }
    resize(want);
}

MainWindow::~MainWindow()
{
    // The station outlives its window: nothing of it points here any more.
    Program &program = station_.program();
    station_.router().setView(nullptr);
    station_.setControls(nullptr);
    station_.setCameraLabels(nullptr);
    station_.linkDriver().setTickListener({});
    station_.linkDriver().setPortListener({});
    program.link().unsubscribe(&linkView_);
    station_.setRemoteView(nullptr);
    document().chooseFile = {};
    document().onTitle = {};
    document().onRemembered = {};
    delete remoteDialog_;
    if (panelWindow_)
        panelWindow_->stopTimer4();
    if (form6_)
        form6_->stop();
    program.autoMessage().setView(nullptr);
    program.setPresses(nullptr);
}

void MainWindow::connectMenus()
{
    const MainMenus &m = *menus_;
    connect(m.open, &QAction::triggered, this, &MainWindow::CamFileOpen);
    connect(m.save, &QAction::triggered, this, &MainWindow::SAVE_Click);
    connect(m.saveAs, &QAction::triggered, this, &MainWindow::CsdSave_New);
    connect(m.quit, &QAction::triggered, this, &MainWindow::QUIT_Click);
    connect(m.send, &QAction::triggered, this, &MainWindow::SEND_Click);
    connect(m.read, &QAction::triggered, this, &MainWindow::READ_Click);
    connect(m.cameraId, &QAction::triggered, this, &MainWindow::Camera_ID_Click);
    connect(m.idCont, &QAction::triggered, this, [this] { IDcont_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(m.ack[i], &QAction::triggered, this, [this, i] { ACK_Click(i); });
        connect(m.speed[i], &QAction::triggered, this, [this, i] { Speed_Click(i); });
    }
    connect(m.fastLink, &QAction::triggered, this, &MainWindow::FastLink_Click);
    // Filled each time it opens: asking the system for its ports takes a while.
    connect(m.serialPort, &QMenu::aboutToShow, this, [this] {
        fillPortMenu(*menus_->serialPort, station_.linkDriver(), this,
                     [this](const std::string &device) {
                         station_.linkDriver().choosePort(device);
                         refresh();
                     });
    });
    connect(m.linkMonitor, &QAction::triggered, this, &MainWindow::LinkMonitor_Click);
    connect(m.remoteControl, &QAction::triggered, this, &MainWindow::RemoteControl_Click);
    connect(m.help, &QAction::triggered, this, &MainWindow::HELP_Click);
}

void MainWindow::Controls::setReadAllEnabled(bool on) { w.panelWindow_->setReadAllEnabled(on); }
void MainWindow::Controls::setFilterLabelEnabled(bool on)
{
    w.panelWindow_->setFilterLabelEnabled(on);
}
void MainWindow::Controls::setTallyFrameEnabled(bool on)
{
    w.panelWindow_->setTallyFrameEnabled(on);
}
void MainWindow::Controls::setIdChecked(bool on) { w.menus_->idCont->setChecked(on); }

void MainWindow::Labels::setTypeLabel(int camera, const std::string &text)
{
    w.panelWindow_->setCameraTypeLabel(camera, storeText(text));
}

void MainWindow::Labels::setIdLabel(int camera, const std::string &text)
{
    w.panelWindow_->setCameraIdLabel(camera, storeText(text));
}

void MainWindow::rebuildRecentMenu()
{
    RecentMenu->clear();
    int n = 0;
    for (const QString &path : document().recent()) {
        ++n;
        QString shown = QDir::toNativeSeparators(path);
        shown.replace('&', "&&");
        QAction *action = RecentMenu->addAction(QString("&%1 %2").arg(n).arg(shown));
        action->setObjectName(QString("Recent_%1").arg(n));
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    RecentMenu->setEnabled(n > 0);
}

SetupDocument &MainWindow::document() { return station_.document(); }
const SetupDocument &MainWindow::document() const { return station_.document(); }
void MainWindow::CamFileOpen() { document().open(); }
void MainWindow::openSetupFile(const std::string &path) { document().openFile(path); }
void MainWindow::SAVE_Click() { document().save(); }
bool MainWindow::CsdSave_New() { return document().saveAs(); }
const QStringList &MainWindow::recentFiles() const { return document().recent(); }
void MainWindow::openRecent(const QString &path) { document().openRecent(path); }
bool MainWindow::setupChanged() const { return document().changed(); }
bool MainWindow::settleChanges(const std::string &before) { return document().settle(before); }
QString MainWindow::dialogStart(bool save) const { return document().dialogStart(save); }
const std::string &MainWindow::CsdFile() const { return station_.program().csd().CsdFile; }

void MainWindow::updateTitle()
{
    SetupDocument &doc = document();
    doc.refresh();
    if (windowTitle() != doc.title())
        setWindowTitle(doc.title());
    // The Function window shows the menu of the selected camera.
    if (form2_) {
        const QString function = QString::fromStdString(sideWindowTitle("Function", store().CamNo));
        if (form2_->windowTitle() != function)
            form2_->setWindowTitle(function);
    }
}

void MainWindow::rememberStation(bool places)
{
    // Written as soon as it changes (the status line's timer looks), so that a
    // run ended without closing the window keeps it too.
    if (!station_.options().settings || !started_)
        return;
    station_.remember();
    // The window places too, as they change.
    const std::initializer_list<QWidget *> sides = {form2_.get(), form4_.get(), form6_.get(),
                                                    linkMonitorWindow_.get()};
    QList<QRect> now{geometry()};
    for (QWidget *window : sides)
        now << (SideWindows::placed(window) ? window->geometry() : QRect());
    if (places || now != placesWritten_) {
        QSettings &settings = *station_.options().settings;
        writeWindowPlace(settings, objectName(), saveGeometry());
        // A side window's place once it has one in this run.
        for (QWidget *window : sides)
            if (SideWindows::placed(window))
                writeWindowPlace(settings, window->objectName(), window->saveGeometry());
        settings.sync();
        placesWritten_ = now;
    }
    if (!settingsTold_ && !station_.settingsProblem().empty()) {
        settingsTold_ = true;
        statusLine_->showSettingsNote(std::string(kSettingsUnwritableText) + " " +
                                      station_.settingsProblem());
    }
}

QString MainWindow::fileDialog(bool save)
{
    if (!station_.router().showsBoxes())
        return QString();  // no one to choose: a cancel
    ModalScope scope;
    const QString filter = "Camera setup data files (*.csd)";
    return save ? QFileDialog::getSaveFileName(this, "Save As", dialogStart(true), filter, nullptr,
                                               QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(this, "Open", dialogStart(false), filter, nullptr,
                                               QFileDialog::ReadOnly);
}

// The bulk transfers' packets are counted as one transfer for the status line.
void MainWindow::READ_Click() { program().readAll(); }
void MainWindow::SEND_Click() { program().sendAll(); }
void MainWindow::Command3_Click() { program().pageSend(); }

void MainWindow::LinkMonitor_Click()
{
    if (!linkMonitorWindow_)
        linkMonitorWindow_ = std::make_unique<LinkMonitorWindow>(
            program().link(), program().linkMonitor(), station_.router(), this);
    sideWindows_.show(linkMonitorWindow_.get());
}

void MainWindow::RemoteControl_Click()
{
    if (!remoteDialog_)
        remoteDialog_ =
            new RemoteDialog(station_.remote().server(), station_.remote().settings(), this);
    remoteDialog_->show();
    remoteDialog_->raise();
    remoteDialog_->activateWindow();
}

void MainWindow::refresh()
{
    statusDue_ = false;
    const LinkDriver &driver = station_.linkDriver();
    const Store &st = store();
    statusLine_->show(
        statusTexts(linkStatus(program().link(), driver.portState(), driver.portName())));
    updateTitle();
    // Exactly one entry of each either/or group carries the check mark.
    if (st.AckCheck == 0 || st.AckCheck == 1)
        menus_->ack[st.AckCheck]->setChecked(true);
    menus_->speed[st.CommSpeed == "19200" ? 1 : 0]->setChecked(true);
    menus_->fastLink->setChecked(program().link().fastLink());
}

FunctionWindow &MainWindow::functionWindow()
{
    if (!form2_) {
        form2_ = std::make_unique<FunctionWindow>(program().funcMenu(),
                                                  this);  // shows what the menu holds
        form2_->setWindowTitle(QString::fromStdString(sideWindowTitle("Function", store().CamNo)));
        // The camera and scene keys and Quit work there as here.
        panelWindow_->addCameraKeys(form2_.get());
        if (QAction *quit = findChild<QAction *>("QUIT"))
            form2_->addAction(quit);
    }
    return *form2_;
}

CameraSetDialog &MainWindow::cameraSetDialog()
{
    if (!form4_)
        form4_ = std::make_unique<CameraSetDialog>(program().cameraSet(),
                                                   this);  // shows the store's types and IDs
    return *form4_;
}

Form6Window &MainWindow::autoMessageWindow()
{
    if (!form6_) {
        form6_ = std::make_unique<Form6Window>(program().autoMessage(), this);
        program().autoMessage().setView(&autoView_);  // its first showing is placed here
    }
    return *form6_;
}

void MainWindow::Command5_Click() { sideWindows_.show(&functionWindow()); }

void MainWindow::Camera_ID_Click() { sideWindows_.show(&cameraSetDialog()); }

// The auto message window is made when a set-up first needs it.
void MainWindow::AutoView::showWindow()
{
    Form6Window &window = w.autoMessageWindow();
    // The set-up it tells of is the selected camera's.
    window.setWindowTitle(QString::fromStdString(sideWindowTitle("Auto Message", w.store().CamNo)));
    const bool first = w.sideWindows_.place(&window);
    window.showWindow();
    if (first)
        w.sideWindows_.keepOnScreen(&window);
}

void MainWindow::AutoView::hideWindow()
{
    if (w.form6_)
        w.form6_->hideWindow();
}

void MainWindow::AutoView::setLabel1(const std::string &text)
{
    w.autoMessageWindow().setLabel1(text);
}
void MainWindow::AutoView::setLabel2(const std::string &text)
{
    w.autoMessageWindow().setLabel2(text);
}

void MainWindow::AutoView::setTimerEnabled(bool on)
{
    if (on || w.form6_)
        w.autoMessageWindow().setTimerEnabled(on);
}

void MainWindow::ACK_Click(int index)
{
    Store &st = store();
    st.AckCheck = static_cast<std::int16_t>(index);
    SetAckCont(st, station_.controls(), st.AckCheck);
    refresh();
}

void MainWindow::IDcont_Click()
{
    Store &st = store();
    if (st.IdCont == 0)
        st.IdCont = 1;
    else if (st.IdCont == 1)
        st.IdCont = 0;
    SetIDCont(st, station_.controls());
}

void MainWindow::Speed_Click(int index)
{
    station_.linkDriver().setSpeed(index == 0 ? "9600" : "19200");
    refresh();
}

void MainWindow::FastLink_Click(bool on)
{
    station_.linkDriver().setFastLink(on);
    refresh();
}

void MainWindow::LinkView::bytesWritten(const Bytes &bytes)
{
    w.monSend_ = bytes;
    w.monSendNew_ = true;
    w.lineChanged();
}

void MainWindow::LinkView::bytesRead(const Bytes &bytes)
{
    w.monRec_ = bytes;
    w.monRecNew_ = true;
    w.lineChanged();
}

// On the tick the link tick shows what it brought; Fast Link brings it
// between ticks.
void MainWindow::lineChanged()
{
    if (program().link().fastLink())
        linePace_->changed();
}

void MainWindow::showMonitors()
{
    if (monSendNew_ && panelWindow_)
        panelWindow_->setSendMonitor(QString::fromStdString(monitorText(monSend_)));
    if (monRecNew_ && panelWindow_)
        panelWindow_->setReceiveMonitor(QString::fromStdString(monitorText(monRec_)));
    monSendNew_ = monRecNew_ = false;
}

QString MainWindow::aboutBoxText() const
{
    const Station &station = station_;
    return QString::fromStdString(aboutText(
        store().CommSpeed, const_cast<Station &>(station).linkDriver().portName(), __DATE__));
}

void MainWindow::HELP_Click()
{
    ModalScope scope;
    QMessageBox box(QMessageBox::Information, kProgramName, aboutBoxText(), QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::QUIT_Click() { close(); }

void MainWindow::quitWithoutAsking()
{
    rememberStation(true);
    document().keepRecovery();
    shuttingDown_ = true;
    boxes_.close();
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Unsaved changes are asked about first; Cancel keeps the program running
    // as it was. Then it ends at once: the station's settings are remembered,
    // timers stop, queued packets are dropped, every window closes and the
    // port is released.
    if (!shuttingDown_) {
        if (!settleChanges("quitting")) {
            event->ignore();
            return;
        }
        rememberStation(true);
    }
    shuttingDown_ = true;
    boxes_.close();
    StatusTimer.stop();
    if (panelWindow_)
        panelWindow_->stopTimer4();
    if (form6_)
        form6_->stop();
    station_.stop();
    event->accept();
    QApplication::closeAllWindows();
    QApplication::quit();
}

}  // namespace scc
