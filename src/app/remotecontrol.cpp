#include "app/remotecontrol.h"

#include "app/mainwindow.h"
#include "link/frame.h"
#include "link/link.h"
#include "panel/panel.h"
#include "protocol/autosetup.h"
#include "remote/remotedialog.h"
#include "remote/remoteserver.h"

namespace scc {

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
    // CALL works only while the TALLY/CALL group is enabled (acknowledge checking on).
    return w_.panel().frameVisible(frame) &&
           (frame != PanelFrame::Tally || w_.store().AckCheck == 0);
}
bool MainWindowRemote::copyPressed() const { return w_.panel().camCopy(); }
bool MainWindowRemote::storePressed() const { return w_.panel().scnStore(); }
bool MainWindowRemote::tally() const { return w_.store().TallyOn != 0; }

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
void MainWindowRemote::readAll() { w_.READ_Click(); }
void MainWindowRemote::sendAll() { w_.SEND_Click(); }
void MainWindowRemote::pageToCamera() { w_.Command3_Click(); }

// A message box opened inside a command would wait for the operator before the
// command is answered, with every connection held meanwhile: boxes of a remote
// command are shown once it has returned.
// The link groups the commands of one action to tell each failure once; a remote
// command is one action from its start to its answer.
void MainWindowRemote::beginAction()
{
    w_.linkSender().endAction();
    mark_ = w_.messages().size();
    w_.setDeferMessages(true);
}

std::string MainWindowRemote::endAction()
{
    w_.linkSender().endAction();
    w_.setDeferMessages(false);
    const auto &told = w_.messages();
    return told.size() > mark_ ? told[mark_] : std::string();
}

RemoteControl::RemoteControl(MainWindow &window)
    : w_(window), target_(window), server_(std::make_unique<RemoteServer>(target_))
{
    // Commands wait while the transmit queue is half full, so a script sending
    // faster than the line carries never fills it; and while a box a command
    // caused waits to be shown, so the next command comes after the operator
    // has seen it, as with the panel's own buttons.
    server_->setHold([this] {
        return w_.deferredBoxWaiting() || w_.link().SendCnt() > Link::kQueueSize / 2;
    });
    w_.link().setBulkEndHandler([this](Link::BulkKind kind, int) {
        server_->post(kind == Link::BulkKind::Reading ? "read done" : "send done");
    });
}

RemoteControl::~RemoteControl()
{
    w_.link().setBulkEndHandler({});
    delete dialog_;
}

bool RemoteControl::start(const RemoteSettings &settings)
{
    settings_ = settings;
    if (!settings.enabled)
        return true;
    return server_->listen(settings.address, settings.port, settings.token);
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
