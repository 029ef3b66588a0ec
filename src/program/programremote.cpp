#include "program/programremote.h"

#include <algorithm>

#include "core/numform.h"
#include "panel/panelrules.h"
#include "program/program.h"
#include "protocol/registermap.h"

namespace scc {

ProgramRemote::ProgramRemote(Program &program, Told told)
    : p_(program), told_(std::move(told)), backlog_(program.link(), program.store())
{
    p_.setMessageRoute(
        [this](const std::string &text, const std::string &) { return route(text); });
    p_.link().subscribe(this);
}

ProgramRemote::~ProgramRemote()
{
    p_.link().unsubscribe(this);
    p_.setMessageRoute({});
}

void ProgramRemote::linkEvent(const LinkEvent &event)
{
    // "No Answer from Camera" is about the packet whose reply never came, the
    // acknowledge verdicts about the head of the queue.
    if (event.kind == LinkEvent::Kind::AnswerTimeout)
        aboutLastSent_ = true;
    else if (event.kind == LinkEvent::Kind::AckTimeout || event.kind == LinkEvent::Kind::NakLimit)
        aboutLastSent_ = false;
}

int ProgramRemote::camera() const { return p_.store().CamNo; }
int ProgramRemote::scene() const
{
    const Store &st = p_.store();
    return st.CamNo >= 0 && st.CamNo <= kCameras ? st.ScnNo[st.CamNo] : 0;
}
int ProgramRemote::option(OptGroup group) const { return p_.panel().option(group); }
int ProgramRemote::level(LevelBar bar) const { return p_.panel().level(bar); }
bool ProgramRemote::groupShown(PanelFrame frame) const
{
    // CALL works only while the TALLY/CALL group is enabled, by the panel's rule.
    return p_.panel().frameVisible(frame) &&
           (frame != PanelFrame::Tally || tallyUsable(selectedAckMode(p_.store())));
}
bool ProgramRemote::copyPressed() const { return p_.panel().camCopy(); }
bool ProgramRemote::storePressed() const { return p_.panel().scnStore(); }
bool ProgramRemote::tally() const { return p_.store().TallyOn != 0; }
bool ProgramRemote::callOn() const
{
    // Pressed, and by the remote control last: a press of the operator's
    // since then is the operator's to end.
    return p_.store().CallOn != 0 && p_.panel().callPresses() == callPress_;
}

bool ProgramRemote::callPressed() const { return p_.store().CallOn != 0; }
std::string ProgramRemote::filterText() const { return p_.panel().filterText(); }
std::string ProgramRemote::gainLabel(int range) const { return p_.panel().gainLabel(range); }
std::string ProgramRemote::portName() const
{
    const SerialPort *port = p_.link().port();
    return port ? port->name() : std::string();
}
bool ProgramRemote::ackOn() const { return p_.store().AckCheck == 0; }
bool ProgramRemote::idOn() const { return p_.store().IdCont == 1; }
bool ProgramRemote::fastLink() const { return p_.link().fastLink(); }
std::optional<RemoteTarget::Transfer> ProgramRemote::transfer() const
{
    const auto progress = p_.link().bulkProgress();
    if (!progress)
        return std::nullopt;
    return Transfer{progress->kind == Link::BulkKind::Reading, progress->done, progress->total};
}

int ProgramRemote::storedScene(int camera) const { return p_.store().ScnNo[camera]; }

// The camera's live value of key: what was last set on it or reported by it.
// A camera that has had no live set since the setup was opened (never
// selected, nothing reported) has none yet; its current scene's value, which
// its selection would show, stands for it instead of an empty text read as 0.
const std::string &ProgramRemote::shownValue(int camera, int key) const
{
    const Store &st = p_.store();
    const std::string &live = st.MainData[key][camera][0];
    if (!live.empty() || camera == st.CamNo)
        return live;
    return st.MainData[key][camera][st.ScnNo[camera]];
}

int ProgramRemote::storedOption(int camera, OptGroup group) const
{
    return shownOption(group, shownValue(camera, optionKey(group)));
}
int ProgramRemote::storedLevel(int camera, LevelBar bar) const
{
    const long long value = intValue(shownValue(camera, levelRegister(bar).key));
    return static_cast<int>(std::clamp<long long>(value, kLevelMin, kLevelMax));
}
bool ProgramRemote::typeHas(int camera, PanelFrame frame) const
{
    const Store &st = p_.store();
    const int slot = st.slotOf(camera);
    switch (frame) {
    case PanelFrame::Monitor: return st.FormCtlMonitor[slot] == 1;
    case PanelFrame::Filter: return st.FormCtlFilter[slot] > 0;
    case PanelFrame::Tally: return st.FormCtlTally[slot] == 1;
    }
    return false;
}
std::string ProgramRemote::typeCode(int camera) const { return p_.store().CamInfo[camera][0]; }
std::string ProgramRemote::cameraId(int camera) const { return p_.store().CamInfo[camera][1]; }

void ProgramRemote::selectCamera(int camera) { p_.panel().selectCamera(camera); }
void ProgramRemote::recallScene(int scene) { p_.panel().selectScene(scene); }
void ProgramRemote::storeScene(int scene)
{
    p_.panel().ScnStore_Click(true);
    p_.panel().selectScene(scene);
}
void ProgramRemote::copyTo(int camera)
{
    p_.panel().CamCopy_Click(true);
    p_.panel().selectCamera(camera);
}
void ProgramRemote::selectOption(OptGroup group, int index)
{
    p_.panel().selectOption(group, index);
}
void ProgramRemote::setLevel(LevelBar bar, int value) { p_.panel().setLevel(bar, value); }
void ProgramRemote::gainStep(bool up)
{
    up ? p_.panel().SpinButton1_SpinUp() : p_.panel().SpinButton1_SpinDown();
}
void ProgramRemote::filterStep(bool up)
{
    up ? p_.panel().SpinButton2_SpinUp() : p_.panel().SpinButton2_SpinDown();
}
void ProgramRemote::call(bool on)
{
    if (!on) {
        p_.panel().Command9_MouseUp();
        return;
    }
    p_.panel().Command9_MouseDown();
    callPress_ = p_.panel().callPresses();
}
void ProgramRemote::autoSetup(bool white)
{
    white ? p_.autoMessage().Command8_Click() : p_.autoMessage().Command7_Click();
}
void ProgramRemote::readAll()
{
    bulk_ = true;
    p_.readAll();
}
void ProgramRemote::sendAll()
{
    bulk_ = true;
    p_.sendAll();
}
void ProgramRemote::pageToCamera()
{
    bulk_ = true;
    p_.pageSend();
}

std::string ProgramRemote::save()
{
    if (p_.csd().CsdFile.empty())
        return "no file";
    // A failure has been told, and is the answer.
    return p_.save() ? std::string() : std::string("not saved");
}

// The link groups the commands of one action to tell each failure once; a
// remote command is one action from its start to its answer.
void ProgramRemote::beginAction(const std::string &client)
{
    p_.sender().endAction();
    p_.beginMessages();
    client_ = client;
    acting_ = true;
    bulk_ = false;
    backlog_.begin(client);
}

std::string ProgramRemote::endAction()
{
    p_.sender().endAction();
    acting_ = false;
    backlog_.end(bulk_);
    return p_.firstMessage();
}

bool ProgramRemote::route(const std::string &text)
{
    if (acting_) {
        // Once per command, as its answer.
        if (p_.messagesTold() == 1 && told_)
            told_(client_, text, false);
        return true;
    }
    // The link's later word on a packet: on its head ("No Acknowledge"), or on
    // the last packet that left, whose reply never came ("No Answer from
    // Camera").
    const Link &link = p_.link();
    const long left = link.appendedPackets() - link.SendCnt();
    const bool lastSent = aboutLastSent_;
    aboutLastSent_ = false;
    const std::string *client = lastSent             ? backlog_.queuedBy(left - 1)
                                : link.SendCnt() > 0 ? backlog_.queuedBy(left)
                                                     : nullptr;
    if (!client)
        return false;
    if (told_)
        told_(*client, text, true);
    return true;
}

}  // namespace scc
