#include "program/programremote.h"

#include "program/program.h"

namespace scc {

ProgramRemote::ProgramRemote(Program &program, Told told)
    : p_(program), told_(std::move(told)), backlog_(program.link(), program.store())
{
    p_.setMessageRoute([this](const std::string &text, const std::string &) { return route(text); });
}

ProgramRemote::~ProgramRemote() { p_.setMessageRoute({}); }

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
void ProgramRemote::selectOption(OptGroup group, int index) { p_.panel().selectOption(group, index); }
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
    // The link's later word on a packet: on its head ("No Acknowledge"), or
    // on the last to leave when the wait for its answer has just run out ("No
    // Answer from Camera").
    const Link &link = p_.link();
    const long left = link.appendedPackets() - link.SendCnt();
    const std::string *client = link.SendCnt() > 0 ? backlog_.queuedBy(left) : nullptr;
    if (!client && link.AnsTimer() == 0)
        client = backlog_.queuedBy(left - 1);
    if (!client)
        return false;
    if (told_)
        told_(*client, text, true);
    return true;
}

} // namespace scc
