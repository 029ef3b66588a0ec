#include "app/remotecontrol.h"

#include "program/program.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/mainwindow.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/linkmonitor.h"
#include "panel/panel.h"
#include "panel/panelwindow.h"
#include "protocol/autosetup.h"
#include "remote/remotedialog.h"
#include "remote/remoteserver.h"

namespace scc {

MainWindowRemote::MainWindowRemote(MainWindow &window, Told told)
    : w_(window), told_(std::move(told)), backlog_(window.link(), window.store())
{
}

int MainWindowRemote::camera() const { return w_.store().CamNo; }
int MainWindowRemote::scene() const
{
    const Store &st = w_.store();
    return st.CamNo >= 0 && st.CamNo <= kCameras ? st.ScnNo[st.CamNo] : 0;
}
int MainWindowRemote::option(OptGroup group) const { return w_.panel().option(group); }
int MainWindowRemote::level(LevelBar bar) const { return w_.panel().level(bar); }
bool MainWindowRemote::groupShown(PanelFrame frame) const
{
    // CALL works only while the TALLY/CALL group is enabled, by the panel's rule.
    return w_.panel().frameVisible(frame) &&
           (frame != PanelFrame::Tally || tallyUsable(selectedAckMode(w_.store())));
}
bool MainWindowRemote::copyPressed() const { return w_.panel().camCopy(); }
bool MainWindowRemote::storePressed() const { return w_.panel().scnStore(); }
bool MainWindowRemote::tally() const { return w_.store().TallyOn != 0; }
bool MainWindowRemote::callOn() const
{
    return w_.store().CallOn != 0 && !w_.panelWindow().Command9->isDown();
}

void MainWindowRemote::selectCamera(int camera) { w_.panel().selectCamera(camera); }
void MainWindowRemote::recallScene(int scene) { w_.panel().selectScene(scene); }
void MainWindowRemote::storeScene(int scene)
{
    w_.panel().ScnStore_Click(true);
    w_.panel().selectScene(scene);
}
void MainWindowRemote::copyTo(int camera)
{
    w_.panel().CamCopy_Click(true);
    w_.panel().selectCamera(camera);
}
void MainWindowRemote::selectOption(OptGroup group, int index)
{
    w_.panel().selectOption(group, index);
}
void MainWindowRemote::setLevel(LevelBar bar, int value) { w_.panel().setLevel(bar, value); }
void MainWindowRemote::gainStep(bool up)
{
    up ? w_.panel().SpinButton1_SpinUp() : w_.panel().SpinButton1_SpinDown();
}
void MainWindowRemote::filterStep(bool up)
{
    up ? w_.panel().SpinButton2_SpinUp() : w_.panel().SpinButton2_SpinDown();
}
void MainWindowRemote::call(bool on)
{
    on ? w_.panel().Command9_MouseDown() : w_.panel().Command9_MouseUp();
}
void MainWindowRemote::autoSetup(bool white)
{
    white ? w_.autoMessage().Command8_Click() : w_.autoMessage().Command7_Click();
}
void MainWindowRemote::readAll()
{
    bulk_ = true;
    w_.READ_Click();
}
void MainWindowRemote::sendAll()
{
    bulk_ = true;
    w_.SEND_Click();
}
void MainWindowRemote::pageToCamera()
{
    bulk_ = true;
    w_.Command3_Click();
}

// A message box opened by a remote command would hold the line, every client
// and the operator until someone at the computer closes it: what the command
// would have shown goes back as its answer and is shown without a box.
// The link groups the commands of one action to tell each failure once; a remote
// command is one action from its start to its answer.
void MainWindowRemote::beginAction(const std::string &client)
{
    w_.linkSender().endAction();
    w_.program().beginMessages();
    client_ = client;
    bulk_ = false;
    backlog_.begin();
    w_.setMessageHandler([this](const std::string &text, const std::string &) {
        // Once per command, as its answer.
        if (w_.program().messagesTold() == 1 && told_)
            told_(client_, text);
    });
}

std::string MainWindowRemote::endAction()
{
    w_.linkSender().endAction();
    w_.setMessageHandler({});
    backlog_.end(bulk_);
    return w_.program().firstMessage();
}

RemoteControl::RemoteControl(MainWindow &window)
    : w_(window), target_(window, [this](const std::string &client, const std::string &text) {
          tell(client, text);
      }),
      server_(std::make_unique<RemoteServer>(target_))
{
    // A command that may queue packets waits while those that remote commands
    // queued would take the line for more than about a second, or while a
    // remote bulk transfer is still waiting and this is another one: the
    // operator's click never waits long behind remote work. And while the
    // transmit queue is half full, so a script never fills it.
    server_->setHold([this](RemoteLoad load) { return target_.backlog().holds(load); });
    w_.link().subscribe(this);
    w_.autoMessage().setResultHandler([this](bool white, const std::string &text) {
        server_->post(std::string(white ? "auto white " : "auto black ") + text);
    });

    status_ = new QLabel(w_.statusBar());
    status_->setObjectName("StatusRemote");
    status_->setAccessibleDescription("Remote control");
    status_->setContentsMargins(6, 0, 6, 0);
    status_->hide();
    w_.statusBar()->addWidget(status_, 1);
    statusClear_ = new QTimer(status_);
    statusClear_->setSingleShot(true);
    statusClear_->setInterval(kStatusMs);
    QObject::connect(statusClear_, &QTimer::timeout, status_, &QWidget::hide);
}

RemoteControl::~RemoteControl()
{
    w_.link().unsubscribe(this);
    w_.autoMessage().setResultHandler({});
    delete dialog_;
}

void RemoteControl::bulkEnded(Link::BulkKind kind, int)
{
    server_->post(kind == Link::BulkKind::Reading ? "read done" : "send done");
}

bool RemoteControl::start(const RemoteSettings &settings)
{
    settings_ = settings;
    server_->setIdleTimeout(static_cast<qint64>(settings.idleMinutes) * 60 * 1000);
    if (!settings.enabled)
        return true;
    return server_->listen(settings.address, settings.port, settings.token);
}

// In the status line for a while, and in the link monitor among the line's
// events; the line and every client go on.
void RemoteControl::tell(const std::string &client, const std::string &text)
{
    const QString line = QString::fromStdString("Remote " + client + ": " + text);
    status_->setText(line);
    status_->setAccessibleName(line);
    status_->setToolTip(line);
    status_->show();
    statusClear_->start();
    w_.linkMonitor().note("remote " + client + ": ERR " + text);
}

void RemoteControl::showDialog()
{
    if (!dialog_)
        dialog_ = new RemoteDialog(*server_, settings_, &w_);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

} // namespace scc
