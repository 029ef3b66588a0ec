#include "mainwindow.h"

#include <algorithm>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSerialPortInfo>
#include <QStatusBar>
#include <QStyle>

#include "core/windowhelpers.h"
#include "app/linkmonitorwindow.h"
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
#include "remote/remotedialog.h"
#include "remote/remoteserver.h"
#include "sim/simport.h"

namespace scc {

namespace {
constexpr const char *kDemoPort = "demo";
constexpr const char *kDemoCaption = "Simulated cameras (demo)";
} // namespace

class MainWindow::LinkView final : public LinkListener {
public:
    explicit LinkView(MainWindow &w) : w_(w) { w_.link_->subscribe(this); }
    ~LinkView() override { w_.link_->unsubscribe(this); }
    void bytesWritten(const Bytes &bytes) override
    {
        w_.monSend_ = bytes;
        w_.monSendNew_ = true;
    }
    void bytesRead(const Bytes &bytes) override
    {
        w_.monRec_ = bytes;
        w_.monRecNew_ = true;
    }
    void wakeRequested(int delayMs) override { w_.FastWake.start(delayMs); }

private:
    MainWindow &w_;
};

MainWindow::MainWindow(const Options &options, QWidget *parent)
    : QMainWindow(parent), options_(options)
{
    setObjectName("Form1");
    setWindowTitle(kWindowTitle);
    if (options_.settings)
        station_ = written_ = readStation(*options_.settings);

    // The logic behind the windows, then the panel. The function menu, the
    // camera set dialog and the auto message window are made the first time
    // they are used (their logic keeps what they show until then), so the main
    // window comes up quickly.
    program_ = options_.typesFolders.empty()
                   ? std::make_unique<Program>(*this, *this, this, options_.typesFolder)
                   : std::make_unique<Program>(*this, *this, this, options_.typesFolders);
    st_ = &program_->store();
    link_ = &program_->link();
    sender_ = &program_->sender();
    fcl_ = &program_->files();
    funcMenu_ = &program_->funcMenu();
    autoMessage_ = &program_->autoMessage();
    panel_ = &program_->panel();
    dispatcher_ = &program_->dispatcher();
    cameraSet_ = &program_->cameraSet();
    linkMonitor_ = &program_->linkMonitor();
    csd_ = &program_->csd();
    // An operator's action ends when control comes back to the event loop.
    sender_->setActionHandler(
        [this] { QTimer::singleShot(0, this, [this] { sender_->endAction(); }); });

    // On a screen too small for the panel the window fits the screen and the
    // panel scrolls; on a large one the window shows the whole panel.
    panelScroll_ = std::make_unique<QScrollArea>(this);
    panelScroll_->setObjectName("PanelScroll");
    panelScroll_->setFrameShape(QFrame::NoFrame);
    panelScroll_->setWidgetResizable(true);
    panelWindow_ = new PanelWindow(*panel_, *autoMessage_, panelScroll_.get());
    panelScroll_->setWidget(panelWindow_);
    setCentralWidget(panelScroll_.get());
    autoMessage_->setView(this);

    linkView_ = std::make_unique<LinkView>(*this);
    if (options_.fastLinkGap >= 0)
        link_->setFastGap(options_.fastLinkGap);
    else if (station_.fastLinkGap >= 0)
        link_->setFastGap(station_.fastLinkGap);
    FastWake.setObjectName("FastWake");
    FastWake.setSingleShot(true);
    FastWake.setTimerType(Qt::PreciseTimer);
    connect(&FastWake, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            link_->wake();
    });
    FastPoll.setObjectName("FastPoll");
    FastPoll.setInterval(1);
    FastPoll.setTimerType(Qt::PreciseTimer);
    connect(&FastPoll, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            link_->receive();
    });

    connect(panelWindow_, &PanelWindow::funcClicked, this, &MainWindow::Command5_Click);
    connect(panelWindow_, &PanelWindow::openClicked, this, &MainWindow::CamFileOpen);
    connect(panelWindow_, &PanelWindow::saveClicked, this, &MainWindow::SAVE_Click);
    connect(panelWindow_, &PanelWindow::readAllClicked, this, &MainWindow::READ_Click);
    connect(panelWindow_, &PanelWindow::sendAllClicked, this, &MainWindow::SEND_Click);
    connect(panelWindow_, &PanelWindow::pageToCamClicked, this, &MainWindow::Command3_Click);

    buildMenus();
    buildStatusLine();

    // Start-up, in order: the main keys, the camera-type catalogue, camera 1 and
    // scene 1, the first live values and gates, the port, the link tick, the
    // acknowledge checking and addressing (on and off unless remembered
    // otherwise), the panel groups of camera 1.
    program_->startUp();
    if (station_.speed == "19200") {
        st_->CommSpeed = station_.speed;
        Speed[1]->setChecked(true);
    }
    // A folder without camera types is said once, where the eye goes, without
    // a box; the Camera set dialog says it too.
    const std::string noTypes = cameraSet_->noTypesNote();
    if (!noTypes.empty()) {
        auto *note = new QLabel(QString::fromStdString(noTypes), statusBar());
        note->setObjectName("StatusNote");
        note->setAccessibleName(note->text());
        note->setAccessibleDescription("Camera types");
        note->setContentsMargins(6, 0, 6, 0);
        statusBar()->addWidget(note, 1);
    }
    deferMessages_ = true;  // a port failure is shown once the window is up
    choosePort(options_.port.empty() ? station_.port : options_.port);
    deferMessages_ = false;

    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
    Timer3.setObjectName("Timer3");
    Timer1.setInterval(Program::kLinkTickMs);
    Timer2.setInterval(Program::kAckTickMs);
    Timer3.setInterval(Program::kAnswerTickMs);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            link_->linkTick();
        showMonitors();
        pollDemoLine();
    });
    connect(&Timer2, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            link_->ackTick();
    });
    connect(&Timer3, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            link_->ansTick();
    });
    Timer1.start();

    program_->startPanel(station_.ackCheck, station_.idCont);
    checkAck(st_->AckCheck);
    updateStatusLine();

    // The field that shows what a remote command would have shown in a box.
    StatusRemote = new QLabel(statusBar());
    StatusRemote->setObjectName("StatusRemote");
    StatusRemote->setAccessibleDescription("Remote control");
    StatusRemote->setContentsMargins(6, 0, 6, 0);
    StatusRemote->hide();
    statusBar()->addWidget(StatusRemote, 1);
    remoteClear_.setSingleShot(true);
    remoteClear_.setInterval(kRemoteStatusMs);
    connect(&remoteClear_, &QTimer::timeout, StatusRemote, &QWidget::hide);
    RemoteControlEntry->setEnabled(false);

    rebuildRecentMenu();
    changes_.markUnchanged(*st_);
    const QByteArray place =
        options_.settings ? readWindowPlace(*options_.settings, objectName()) : QByteArray();
    if (place.isEmpty() || !restoreGeometry(place))
        fitToScreen();
    started_ = true;
}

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
    delete remoteDialog_;
    stopTimers();
    program_->usePort(nullptr);
}

CommandSink &MainWindow::sender() { return *sender_; }
LinkSender &MainWindow::linkSender() { return *sender_; }

void MainWindow::buildMenus()
{
    auto entry = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    auto separator = [](QMenu *menu, const char *name) {
        menu->addSeparator()->setObjectName(name);
    };

    file = menuBar()->addMenu("&File");
    file->setObjectName("file");
    OPEN = entry(file, "OPEN", "&Open");
    RecentMenu = file->addMenu("Open &Recent");
    RecentMenu->setObjectName("RecentMenu");
    SAVE = entry(file, "SAVE", "&Save");
    SAVE_AS = entry(file, "SAVE_AS", "Save &As");
    separator(file, "d");
    QUIT = entry(file, "QUIT", "&Quit");
    // The desktop's usual keys for the file entries (Ctrl+O, Ctrl+S, ...).
    OPEN->setShortcut(QKeySequence::Open);
    SAVE->setShortcut(QKeySequence::Save);
    // Save As has Ctrl+Shift+S also where the desktop gives it no key.
    QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (!saveAs.contains(QKeySequence("Ctrl+Shift+S")))
        saveAs.append(QKeySequence("Ctrl+Shift+S"));
    SAVE_AS->setShortcuts(saveAs);
    QUIT->setShortcut(QKeySequence::Quit);
    connect(OPEN, &QAction::triggered, this, &MainWindow::CamFileOpen);
    connect(SAVE, &QAction::triggered, this, &MainWindow::SAVE_Click);
    connect(SAVE_AS, &QAction::triggered, this, &MainWindow::CsdSave_New);
    connect(QUIT, &QAction::triggered, this, &MainWindow::QUIT_Click);

    CAMERA = menuBar()->addMenu("&Camera");
    CAMERA->setObjectName("CAMERA");
    SEND = entry(CAMERA, "SEND", "&PC to Camerao");
    READ = entry(CAMERA, "READ", "&Camera to PC");
    connect(SEND, &QAction::triggered, this, &MainWindow::SEND_Click);
    connect(READ, &QAction::triggered, this, &MainWindow::READ_Click);

    SETUP = menuBar()->addMenu("&Setup");
    SETUP->setObjectName("SETUP");
    Camera_ID = entry(SETUP, "Camera_ID", "&ID/Camera set...");
    connect(Camera_ID, &QAction::triggered, this, &MainWindow::Camera_ID_Click);
    separator(SETUP, "a");
    IDcont = entry(SETUP, "IDcont", "Camera I&D on");
    IDcont->setCheckable(true);
    connect(IDcont, &QAction::triggered, this, [this] { IDcont_Click(); });
    separator(SETUP, "b");
    ACK[0] = entry(SETUP, "ACK(0)", "&Ack On");
    ACK[1] = entry(SETUP, "ACK(1)", "Ack O&ff");
    separator(SETUP, "c");
    Speed[0] = entry(SETUP, "Speed(0)", " &9600bps");
    Speed[1] = entry(SETUP, "Speed(1)", "&19200bps");
    // Either/or entries: each pair is one exclusive group, drawn as such.
    auto *ackGroup = new QActionGroup(this);
    auto *speedGroup = new QActionGroup(this);
    ackGroup->setObjectName("ACK");
    speedGroup->setObjectName("Speed");
    for (int i = 0; i < 2; ++i) {
        ACK[i]->setCheckable(true);
        Speed[i]->setCheckable(true);
        ackGroup->addAction(ACK[i]);
        speedGroup->addAction(Speed[i]);
        connect(ACK[i], &QAction::triggered, this, [this, i] { ACK_Click(i); });
        connect(Speed[i], &QAction::triggered, this, [this, i] { Speed_Click(i); });
    }
    Speed[0]->setChecked(true);  // " 9600bps" is ticked from the start
    FastLink = entry(SETUP, "FastLink", "Fast &Link");
    FastLink->setCheckable(true);
    connect(FastLink, &QAction::triggered, this, &MainWindow::FastLink_Click);
    if (options_.fastLink || station_.fastLink)
        FastLink_Click(true);

    // The ports the system reports, the simulated line and a typed device path.
    SETUP->addSeparator();
    SerialPortMenu = SETUP->addMenu("Serial &Port");
    SerialPortMenu->setObjectName("SerialPort");
    // Filled each time it opens: asking the system for its ports takes a while.
    connect(SerialPortMenu, &QMenu::aboutToShow, this, &MainWindow::rebuildPortMenu);
    LinkMonitorAction = entry(SETUP, "LinkMonitor", "Link &Monitor...");
    connect(LinkMonitorAction, &QAction::triggered, this, &MainWindow::LinkMonitor_Click);
    RemoteControlEntry = entry(SETUP, "RemoteControl", "&Remote Control...");
    connect(RemoteControlEntry, &QAction::triggered, this, &MainWindow::RemoteControl_Click);

    HELP = menuBar()->addAction("&Help");
    HELP->setObjectName("HELP");
    connect(HELP, &QAction::triggered, this, &MainWindow::HELP_Click);
    Ver_NO = menuBar()->addAction(QString("Ver ") + kVersion);
    Ver_NO->setObjectName("Ver_NO");
}

void MainWindow::rebuildPortMenu()
{
    SerialPortMenu->clear();
    auto addPort = [this](const QString &caption, const std::string &device) {
        QAction *action = SerialPortMenu->addAction(caption);
        action->setCheckable(true);
        // Only a port in use is ticked: not one that failed to open or was lost.
        action->setChecked(device == portName_ && portOpen());
        connect(action, &QAction::triggered, this, [this, device] { choosePort(device); });
    };
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports) {
        QString caption = info.systemLocation();
        if (!info.description().isEmpty())
            caption += "  (" + info.description() + ")";
        addPort(caption, info.systemLocation().toStdString());
    }
    // Every port chosen in this run (typed, a symlink, or lost) can be chosen
    // again here, whether or not the system lists it.
    for (const std::string &chosen : chosenPorts_) {
        const bool bySystem = std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo &i) {
            return i.systemLocation().toStdString() == chosen;
        });
        if (!bySystem)
            addPort(QString::fromStdString(chosen), chosen);
    }
    addPort(kDemoCaption, kDemoPort);
    SerialPortMenu->addSeparator();
    QAction *other = SerialPortMenu->addAction("Other...");
    other->setObjectName("OtherPort");
    connect(other, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString device = QInputDialog::getText(
            this, kProgramName, "Serial port device:", QLineEdit::Normal,
            QString::fromStdString(portName_ == kDemoPort ? defaultPortName() : portName_), &ok);
        if (ok && !device.trimmed().isEmpty())
            choosePort(device.trimmed().toStdString());
    });
}

void MainWindow::choosePort(const std::string &requested)
{
    const std::string device = requested.empty() ? defaultPortName() : requested;
    program_->usePort(nullptr);
    port_.reset();
    portName_ = device;
    portLost_ = false;
    if (device != kDemoPort &&
        std::find(chosenPorts_.begin(), chosenPorts_.end(), device) == chosenPorts_.end())
        chosenPorts_.push_back(device);
    const int speed = std::stoi(st_->CommSpeed.empty() ? "9600" : st_->CommSpeed);

    if (device == kDemoPort) {
        auto sim = std::make_unique<SimulatedPort>();
        sim->setSpeed(speed);
        port_ = std::move(sim);
        program_->usePort(port_.get());
        if (remoteServer_)
            remoteServer_->post("port " + device);
        return;
    }

    auto real = std::make_unique<QtSerialPort>();
    if (!real->open(device, speed)) {
        const QString reason = real->errorText();
        // What waits can never leave, like on a lost port: it goes now and is
        // said in this one box, instead of one "No Acknowledge" per packet that
        // was never written.
        const int dropped = link_->discardQueue();
        std::string detail = dropped == 0 ? std::string() : droppedText(dropped) + " ";
        detail += "The program goes on without a port; choose one in Setup > Serial Port.";
        if (remoteServer_)
            remoteServer_->post("port none");
        message(Icon::Exclamation,
                "The serial port " + device + " could not be opened: " + reason.toStdString(),
                detail);
        return;
    }
    QtSerialPort *opened = real.get();
    // Fast Link handles the bytes as they come; without it the link tick reads them.
    real->setReadyReadHandler([this] {
        if (!modalOpen())
            link_->receive();
    });
    real->setLostHandler([this, opened](const QString &reason) {
        // Called from inside a port operation: leave the link at once and tell
        // the operator after the current tick has finished.
        link_->setPort(nullptr);
        QTimer::singleShot(0, this, [this, opened, reason] {
            if (port_.get() == opened)  // not replaced by another port meanwhile
                onPortLost(reason);
        });
    });
    port_ = std::move(real);
    program_->usePort(port_.get());
    if (remoteServer_)
        remoteServer_->post("port " + device);
}

std::string MainWindow::droppedText(int dropped)
{
    return dropped == 0   ? std::string("No commands were waiting.")
           : dropped == 1 ? std::string("The 1 command waiting was dropped.")
                          : "The " + std::to_string(dropped) + " commands waiting were dropped.";
}

bool MainWindow::portOpen() const { return port_ && port_->isOpen() && !portLost_; }

void MainWindow::onPortLost(const QString &reason)
{
    portLost_ = true;
    port_.reset();
    // What waits can never leave: it goes now, with this one message, instead of
    // one "No Acknowledge" per packet.
    const int dropped = link_->discardQueue();
    std::string detail = droppedText(dropped);
    detail += " Until a port is chosen again in Setup > Serial Port, commands reach no camera.";
    if (remoteServer_)
        remoteServer_->post("port lost");
    message(Icon::Exclamation,
            "The serial port " + portName_ + " stopped working: " + reason.toStdString(), detail);
}

void MainWindow::message(Icon icon, const std::string &text, const std::string &detail)
{
    messages_.push_back(text);
    details_.push_back(detail);
    if (options_.quietMessages || shuttingDown_)
        return;
    if (deferMessages_) {
        showDeferred(icon, text, detail);
        return;
    }
    showBox(icon, text, detail);
}

bool MainWindow::ask(Icon icon, const std::string &text, const std::string &detail,
                     const std::string &alternative)
{
    if (alternative.empty())
        return askLive(icon, text, detail, {});
    return askLive(icon, text, detail, [&alternative] { return alternative; });
}

bool MainWindow::askLive(Icon icon, const std::string &text, const std::string &detail,
                         const std::function<std::string()> &alternative)
{
    messages_.push_back(text);
    details_.push_back(detail);
    if (options_.quietMessages || shuttingDown_)
        return false;
    // A deferred box cannot answer its caller: it is shown as a plain message.
    if (deferMessages_) {
        showDeferred(icon, text, detail);
        return false;
    }
    return showBox(icon, text, detail, alternative);
}

void MainWindow::notice(Icon icon, const std::string &text, const std::string &detail)
{
    messages_.push_back(text);
    details_.push_back(detail);
    if (options_.quietMessages || shuttingDown_)
        return;
    auto *box = new QMessageBox(boxIcon(icon), kProgramName, QString::fromStdString(text), QMessageBox::Ok, this);
    if (!detail.empty())
        box->setInformativeText(QString::fromStdString(detail));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// Deferred boxes are shown in turn, each once the one before it has closed, so
// that none is opened inside another's wait for the operator.
void MainWindow::showDeferred(Icon icon, const std::string &text, const std::string &detail)
{
    deferred_.push_back({icon, text, detail});
    if (deferred_.size() == 1)
        QTimer::singleShot(0, this, &MainWindow::showDeferredBoxes);
}

void MainWindow::showDeferredBoxes()
{
    while (!deferred_.empty()) {
        const DeferredBox &box = deferred_.front();
        showBox(box.icon, box.text, box.detail);
        deferred_.pop_front();
    }
}

bool MainWindow::showBox(Icon icon, const std::string &text, const std::string &detail,
                         const std::function<std::string()> &alternative)
{
    if (shuttingDown_)
        return false;
    ModalScope scope;
    QMessageBox box(boxIcon(icon), kProgramName, QString::fromStdString(text), QMessageBox::Ok, this);
    if (!detail.empty())
        box.setInformativeText(QString::fromStdString(detail));
    QPushButton *other = nullptr;
    QTimer refresh;
    if (alternative) {
        other = box.addButton(QString::fromStdString(alternative()), QMessageBox::DestructiveRole);
        // The caption follows what the choice would do if taken now.
        refresh.setInterval(100);
        connect(&refresh, &QTimer::timeout, &box, [other, &alternative] {
            other->setText(QString::fromStdString(alternative()));
        });
        refresh.start();
    }
    box.setDefaultButton(QMessageBox::Ok);
    // A control held down when the box opens never sees its release.
    pressGuard_.endPress();
    box.exec();
    return other != nullptr && box.clickedButton() == other;
}

void MainWindow::setAckTimersEnabled(bool on)
{
    if (on) {
        Timer2.start();
        Timer3.start();
    } else {
        Timer2.stop();
        Timer3.stop();
    }
}

void MainWindow::setReadAllEnabled(bool on) { panelWindow_->setReadAllEnabled(on); }
void MainWindow::setFilterLabelEnabled(bool on) { panelWindow_->setFilterLabelEnabled(on); }
void MainWindow::setTallyFrameEnabled(bool on) { panelWindow_->setTallyFrameEnabled(on); }
void MainWindow::setIdChecked(bool on) { IDcont->setChecked(on); }

void MainWindow::setTypeLabel(int camera, const std::string &text)
{
    panelWindow_->setCameraTypeLabel(camera, storeText(text));
}

void MainWindow::setIdLabel(int camera, const std::string &text)
{
    panelWindow_->setCameraIdLabel(camera, storeText(text));
}

QString MainWindow::dialogStart(bool save) const
{
    // Save As offers the current file; otherwise the folder used last (in an
    // earlier run too, where the settings are kept), else the working folder.
    if (save && !csd_->CsdFile.empty())
        return QString::fromStdString(csd_->CsdFile);
    return station_.lastFolder;
}

void MainWindow::rememberFolder(const std::string &path)
{
    station_.lastFolder = QFileInfo(QString::fromStdString(path)).absolutePath();
}

void MainWindow::addRecent(const std::string &path)
{
    station_.recent =
        withRecent(station_.recent, QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    rebuildRecentMenu();
    rememberStation(false);
}

void MainWindow::rebuildRecentMenu()
{
    RecentMenu->clear();
    int n = 0;
    for (const QString &path : station_.recent) {
        ++n;
        QString shown = QDir::toNativeSeparators(path);
        shown.replace('&', "&&");
        QAction *action = RecentMenu->addAction(QString("&%1 %2").arg(n).arg(shown));
        action->setObjectName(QString("Recent_%1").arg(n));
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    RecentMenu->setEnabled(n > 0);
}

void MainWindow::openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        // A file that has gone is said once and leaves the list.
        station_.recent.removeAll(path);
        rebuildRecentMenu();
        rememberStation(false);
        message(Icon::Exclamation, "The setup file " + path.toStdString() + " no longer exists.",
                "It has been taken off File > Open Recent.");
        return;
    }
    if (!settleChanges("opening another setup file"))
        return;
    openSetupFile(path.toStdString());
}

bool MainWindow::setupChanged() const { return changes_.changed(*st_); }

void MainWindow::updateTitle()
{
    const QString title = QString::fromStdString(setupTitle(csd_->CsdFile, setupChanged()));
    if (windowTitle() != title)
        setWindowTitle(title);
    // The Function window shows the menu of the selected camera.
    if (form2_) {
        const QString function = QString::fromStdString(sideWindowTitle("Function", st_->CamNo));
        if (form2_->windowTitle() != function)
            form2_->setWindowTitle(function);
    }
}

bool MainWindow::settleChanges(const std::string &before)
{
    if (!setupChanged())
        return true;
    const std::string text = "The setup has unsaved changes.";
    const std::string name = csd_->CsdFile.empty()
                                 ? std::string("a setup file")
                                 : QFileInfo(QString::fromStdString(csd_->CsdFile)).fileName().toStdString();
    const std::string detail = "Save them to " + name + " before " + before + "?";
    messages_.push_back(text);
    details_.push_back(detail);
    UnsavedAnswer answer = UnsavedAnswer::Discard;
    if (answerUnsaved) {
        answer = answerUnsaved();
    } else if (!options_.quietMessages) {
        ModalScope scope;
        QMessageBox box(QMessageBox::Warning, kProgramName, QString::fromStdString(text),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setInformativeText(QString::fromStdString(detail));
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        pressGuard_.endPress();
        const int clicked = box.exec();
        answer = clicked == QMessageBox::Save      ? UnsavedAnswer::Save
                 : clicked == QMessageBox::Discard ? UnsavedAnswer::Discard
                                                   : UnsavedAnswer::Cancel;
    }
    switch (answer) {
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: return false;
    case UnsavedAnswer::Save: break;
    }
    // Saved, or nothing goes on: a cancelled Save As or a failed save keeps the
    // setup and the program as they were.
    return csd_->CsdFile.empty() ? CsdSave_New() : CsdSaveOk();
}

StationSettings MainWindow::currentStation() const
{
    StationSettings now = station_;
    now.port = portName_;
    now.speed = st_->CommSpeed == "19200" ? "19200" : "9600";
    if (st_->AckCheck == 0 || st_->AckCheck == 1)
        now.ackCheck = st_->AckCheck;
    if (st_->IdCont == 0 || st_->IdCont == 1)
        now.idCont = st_->IdCont;
    now.fastLink = link_->fastLink();
    // The pause is remembered once it is not the link's default.
    if (now.fastLinkGap >= 0 || link_->fastGap() != Link::kFastGapMs)
        now.fastLinkGap = link_->fastGap();
    if (remoteSettings_) {
        now.remoteOn = remoteSettings_->enabled && remoteSettings_->port != 0;
        if (remoteSettings_->port != 0)
            now.remotePort = remoteSettings_->port;
    }
    return now;
}

void MainWindow::rememberStation(bool places)
{
    // Written as soon as it changes (the status line's timer looks), so that a
    // run ended without closing the window keeps it too.
    if (!options_.settings || !started_)
        return;
    QSettings &settings = *options_.settings;
    station_ = currentStation();
    if (station_ != written_) {
        writeStation(settings, station_);
        written_ = station_;
    } else if (!places) {
        return;
    }
    if (places) {
        writeWindowPlace(settings, objectName(), saveGeometry());
        // A side window's place once it has one in this run.
        for (QWidget *window :
             std::initializer_list<QWidget *>{form2_.get(), form4_.get(), form6_.get(), linkMonitorWindow_.get()})
            if (window && window->property("placed").toBool())
                writeWindowPlace(settings, window->objectName(), window->saveGeometry());
    }
    settings.sync();
}

QString MainWindow::fileDialog(bool save)
{
    if (chooseFile)
        return chooseFile(save);
    ModalScope scope;
    const QString filter = "Camera setup data files (*.csd)";
    return save ? QFileDialog::getSaveFileName(this, "Save As", dialogStart(true), filter, nullptr,
                                               QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(this, "Open", dialogStart(false), filter, nullptr,
                                               QFileDialog::ReadOnly);
}

static QString withCsdExtension(const QString &path)
{
    // A name typed without an extension gets ".csd", so that the Open dialog's
    // filter shows the file; a name with any extension is kept as typed.
    const QFileInfo info(path);
    if (!info.suffix().isEmpty())
        return path;
    return path.endsWith('.') ? path + "csd" : path + ".csd";
}

void MainWindow::CamFileOpen()
{
    if (!settleChanges("opening another setup file"))
        return;
    const QString path = fileDialog(false);
    if (path.isEmpty())
        return;  // cancelled: nothing is read, reloaded or refreshed
    openSetupFile(path.toStdString());
}

void MainWindow::openSetupFile(const std::string &path)
{
    rememberFolder(path);
    const CsdLoadResult result = program_->open(path);
    // Not a setup file: refused, and the setup stays as it was.
    if (result.opened && !result.recognised)
        return;
    checkAck(st_->AckCheck);
    changes_.markUnchanged(*st_);
    if (result.opened)
        addRecent(path);
    updateTitle();
}

void MainWindow::InitSet()
{
    // Link menus as the store has them, then the program shows it.
    checkAck(st_->AckCheck);
    program_->InitSet();
}

bool MainWindow::CsdSaveOk()
{
    if (!program_->save()) {
        updateTitle();
        return false;
    }
    changes_.markUnchanged(*st_);
    addRecent(csd_->CsdFile);
    updateTitle();
    return true;
}

void MainWindow::SAVE_Click()
{
    if (csd_->CsdFile.empty())
        CsdSave_New();
    else
        CsdSaveOk();
}

bool MainWindow::CsdSave_New()
{
    const QString path = fileDialog(true);
    if (path.isEmpty())
        return false;
    csd_->CsdFile = withCsdExtension(path).toStdString();
    rememberFolder(csd_->CsdFile);
    return CsdSaveOk();
}

// The bulk transfers' packets are counted as one transfer for the status line.
void MainWindow::READ_Click()
{
    program_->readAll();
}

void MainWindow::SEND_Click()
{
    program_->sendAll();
}

void MainWindow::Command3_Click()
{
    program_->pageSend();
}

void MainWindow::LinkMonitor_Click()
{
    if (!linkMonitorWindow_)
        linkMonitorWindow_ = std::make_unique<LinkMonitorWindow>(*link_, *linkMonitor_, *this, this);
    showSideWindow(linkMonitorWindow_.get());
}

void MainWindow::attachRemote(RemoteServer &server, RemoteSettings &settings)
{
    remoteServer_ = &server;
    remoteSettings_ = &settings;
    RemoteControlEntry->setEnabled(true);
}

void MainWindow::RemoteControl_Click()
{
    if (!remoteServer_)
        return;
    if (!remoteDialog_)
        remoteDialog_ = new RemoteDialog(*remoteServer_, *remoteSettings_, this);
    remoteDialog_->show();
    remoteDialog_->raise();
    remoteDialog_->activateWindow();
}

// In the status line for a while; the line and every client go on.
void MainWindow::RemoteField::showRemote(const std::string &line)
{
    const QString text = QString::fromStdString(line);
    QLabel *status = w.StatusRemote;
    status->setText(text);
    status->setAccessibleName(text);
    status->setToolTip(text);
    status->show();
    w.remoteClear_.start();
}

void MainWindow::buildStatusLine()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName("StatusBar");
    bar->setAccessibleName("Status line");
    bar->setSizeGripEnabled(false);
    auto field = [bar](QLabel *&label, const char *name, const char *what, int stretch) {
        label = new QLabel(bar);
        label->setObjectName(name);
        label->setAccessibleDescription(what);
        label->setContentsMargins(6, 0, 6, 0);
        bar->addPermanentWidget(label, stretch);
    };
    field(StatusPort, "StatusPort", "Serial port", 0);
    field(StatusMode, "StatusMode", "Link mode", 0);
    field(StatusWaiting, "StatusWaiting", "Packets waiting", 0);
    field(StatusProgress, "StatusProgress", "Transfer progress", 1);
    StatusTimer.setObjectName("StatusTimer");
    StatusTimer.setInterval(250);
    connect(&StatusTimer, &QTimer::timeout, this, [this] {
        updateStatusLine();
        updateTitle();
        rememberStation(false);
    });
    StatusTimer.start();
}

void MainWindow::updateStatusLine()
{
    const LinkStatus::Port port = portName_ == kDemoPort && portOpen() ? LinkStatus::Port::Demo
                                  : portOpen()                          ? LinkStatus::Port::Open
                                  : portLost_                           ? LinkStatus::Port::Lost
                                                                        : LinkStatus::Port::None;
    const StatusTexts t = statusTexts(linkStatus(*link_, port, portName_));
    auto show = [](QLabel *label, const std::string &text) {
        const QString q = QString::fromStdString(text);
        if (label->text() == q)
            return;
        label->setText(q);
        label->setAccessibleName(q);
    };
    show(StatusPort, t.port);
    show(StatusMode, t.mode);
    show(StatusWaiting, t.waiting);
    show(StatusProgress, t.progress);
}

FunctionWindow &MainWindow::functionWindow()
{
    if (!form2_) {
        form2_ = std::make_unique<FunctionWindow>(*funcMenu_, this);  // shows what the menu holds
        form2_->setWindowTitle(QString::fromStdString(sideWindowTitle("Function", st_->CamNo)));
    }
    return *form2_;
}

CameraSetDialog &MainWindow::cameraSetDialog()
{
    if (!form4_)
        form4_ = std::make_unique<CameraSetDialog>(*cameraSet_, this);  // shows the store's types and IDs
    return *form4_;
}

Form6Window &MainWindow::autoMessageWindow()
{
    if (!form6_) {
        form6_ = std::make_unique<Form6Window>(*autoMessage_, this);
        autoMessage_->setView(this);  // its first showing is placed here
    }
    return *form6_;
}

// The rectangle moved inside room (its top left corner inside when it is larger).
static QRect inside(QRect rect, const QRect &room)
{
    rect.moveLeft(std::max(room.left(), std::min(rect.left(), room.right() - rect.width() + 1)));
    rect.moveTop(std::max(room.top(), std::min(rect.top(), room.bottom() - rect.height() + 1)));
    return rect;
}

bool MainWindow::placeOver(QWidget *window)
{
    // The first time a side window is shown it is put over the middle of the
    // main window and kept inside the screen; after that it stays where the
    // operator leaves it.
    if (window->property("placed").toBool())
        return false;
    window->setProperty("placed", true);
    // Where the operator left it in an earlier run.
    if (options_.settings) {
        const QByteArray place = readWindowPlace(*options_.settings, window->objectName());
        if (!place.isEmpty() && window->restoreGeometry(place))
            return true;
    }
    window->ensurePolished();  // its style may change its size
    // A window that chose its own size keeps it; any other gets the size showing
    // would give it (at most 2/3 of the screen) ...
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    // ... and no smaller than its layout allows.
    window->resize(window->size().expandedTo(window->minimumSizeHint()));
    QRect frame(QPoint(), window->frameGeometry().size().expandedTo(window->size()));
    frame.moveCenter(frameGeometry().center());
    if (const QScreen *screen = this->screen())
        frame = inside(frame, screen->availableGeometry());
    window->move(frame.topLeft());
    return true;
}

void MainWindow::keepOnScreen(QWidget *window)
{
    // Once shown, the window system has added its frame: the whole of it stays
    // inside the screen.
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect fitted = inside(frame, screen->availableGeometry());
    if (fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

void MainWindow::showSideWindow(QWidget *window)
{
    const bool first = placeOver(window);
    window->show();
    if (first)
        keepOnScreen(window);
    window->raise();
    window->activateWindow();
}

void MainWindow::Command5_Click() { showSideWindow(&functionWindow()); }

void MainWindow::Camera_ID_Click() { showSideWindow(&cameraSetDialog()); }

// AutoMessageView: the auto message window is made when a set-up first needs it.
void MainWindow::showWindow()
{
    Form6Window &window = autoMessageWindow();
    // The set-up it tells of is the selected camera's.
    window.setWindowTitle(QString::fromStdString(sideWindowTitle("Auto Message", st_->CamNo)));
    const bool first = placeOver(&window);
    window.showWindow();
    if (first)
        keepOnScreen(&window);
}

void MainWindow::hideWindow()
{
    if (form6_)
        form6_->hideWindow();
}

void MainWindow::setLabel1(const std::string &text) { autoMessageWindow().setLabel1(text); }
void MainWindow::setLabel2(const std::string &text) { autoMessageWindow().setLabel2(text); }

void MainWindow::setTimerEnabled(bool on)
{
    if (on || form6_)
        autoMessageWindow().setTimerEnabled(on);
}

void MainWindow::checkAck(int index)
{
    // Exactly one entry of the acknowledge group carries the check mark.
    if (index != 0 && index != 1)
        return;
    ACK[index]->setChecked(true);
    ACK[1 - index]->setChecked(false);
}

void MainWindow::ACK_Click(int index)
{
    checkAck(index);
    st_->AckCheck = static_cast<std::int16_t>(index);
    SetAckCont(*st_, *this, st_->AckCheck);
}

void MainWindow::IDcont_Click()
{
    if (st_->IdCont == 0)
        st_->IdCont = 1;
    else if (st_->IdCont == 1)
        st_->IdCont = 0;
    SetIDCont(*st_, *this);
}

void MainWindow::Speed_Click(int index)
{
    Speed[index]->setChecked(true);
    Speed[1 - index]->setChecked(false);
    st_->CommSpeed = index == 0 ? "9600" : "19200";
    if (port_)
        port_->setSpeed(std::stoi(st_->CommSpeed));
}

void MainWindow::FastLink_Click(bool on)
{
    FastLink->setChecked(on);
    link_->setFastLink(on);
    if (!on) {
        FastWake.stop();
        FastPoll.stop();
    }
}

void MainWindow::pollDemoLine()
{
    // The demo line tells no one when its cameras have answered; with Fast Link
    // it is looked at every millisecond, but only while the link has something
    // under way.
    const bool busy = link_->fastLink() && portName_ == kDemoPort && portOpen() &&
                      (link_->SendCnt() > 0 || link_->AckTimer() > 0 || link_->replyAwaited());
    if (busy && !FastPoll.isActive())
        FastPoll.start();
    else if (!busy && FastPoll.isActive())
        FastPoll.stop();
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
    return QString::fromStdString(aboutText(st_->CommSpeed, portName_, __DATE__));
}

void MainWindow::HELP_Click()
{
    ModalScope scope;
    QMessageBox box(QMessageBox::Information, kProgramName, aboutBoxText(), QMessageBox::Ok, this);
    if (!options_.quietMessages)
        box.exec();
}

void MainWindow::stopTimers()
{
    Timer1.stop();
    Timer2.stop();
    Timer3.stop();
    StatusTimer.stop();
    FastWake.stop();
    FastPoll.stop();
    if (panelWindow_)
        panelWindow_->stopTimer4();
    if (form6_)
        form6_->stop();
}

void MainWindow::QUIT_Click()
{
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
    stopTimers();
    link_->setPort(nullptr);
    port_.reset();
    event->accept();
    QApplication::closeAllWindows();
    QApplication::quit();
}

} // namespace scc
