#include "remote/remote.h"

#include <algorithm>

namespace scc {

namespace {

std::string cameraName(int camera)
{
    return camera == 0 ? std::string("GROUP") : std::to_string(camera);
}

std::string err(const std::string &reason) { return "ERR " + reason; }

} // namespace

bool tokenMatches(const std::string &given, const std::string &expected)
{
    // Every character of the given text is looked at, with no early way out.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    const std::size_t n = expected.size();
    for (std::size_t i = 0; i < given.size(); ++i) {
        const unsigned char want = n == 0 ? 0 : static_cast<unsigned char>(expected[i % n]);
        diff |= static_cast<unsigned>(static_cast<unsigned char>(given[i]) ^ want);
    }
    return diff == 0 && n > 0;
}

void RemoteSession::feed(const char *data, std::size_t size)
{
    std::vector<RemoteLine> lines;
    splitter_.feed(data, size, lines);
    for (RemoteLine &line : lines)
        lines_.push_back(std::move(line));
}

Remote::Remote(RemoteTarget &target, std::string token)
    : target_(target), token_(std::move(token)), camera_(target.camera()),
      scene_(target.scene()), tally_(target.tally())
{
}

RemoteLoad Remote::load(const RemoteSession &session) const
{
    if (session.lines_.empty() || session.closing_ || !session.authorised_)
        return RemoteLoad::None;
    const RemoteLine &line = session.lines_.front();
    if (line.kind != RemoteLine::Kind::Text ||
        line.text.find_first_not_of(" \t") == std::string::npos)
        return RemoteLoad::None;
    const RemoteParse parsed = parseCommand(line.text);
    if (!parsed.command)
        return RemoteLoad::None;
    switch (parsed.command->verb) {
    case RemoteVerb::Auth:
    case RemoteVerb::Get: return RemoteLoad::None;
    case RemoteVerb::Read:
    case RemoteVerb::Send:
    case RemoteVerb::Page: return RemoteLoad::Bulk;
    default: return RemoteLoad::Command;
    }
}

void Remote::ended(const RemoteSession &session)
{
    if (callBy_ == 0 || callBy_ != session.id_)
        return;
    callBy_ = 0;
    releaseCall_ = true;
    releaseFor_ = session.name_;
}

void Remote::settle()
{
    if (!releaseCall_)
        return;
    releaseCall_ = false;
    // Pressed by nobody since, and the operator does not hold it down.
    if (!target_.callOn())
        return;
    target_.beginAction(releaseFor_);
    target_.call(false);
    target_.endAction();
}

std::string Remote::next(RemoteSession &session)
{
    if (session.lines_.empty() || session.closing_)
        return {};
    const RemoteLine line = std::move(session.lines_.front());
    session.lines_.pop_front();

    std::string reason;
    if (line.kind == RemoteLine::Kind::TooLong)
        reason = remote_error::kTooLong;
    else if (line.kind == RemoteLine::Kind::NotAscii)
        reason = remote_error::kNotAscii;
    if (!reason.empty()) {
        // Before it has shown the token, a connection gets no second chance.
        if (!session.authorised_)
            session.closing_ = true;
        return err(reason);
    }
    if (line.text.find_first_not_of(" \t") == std::string::npos)
        return {};
    return answer(session, line.text);
}

std::string Remote::answer(RemoteSession &session, const std::string &line)
{
    const RemoteParse parsed = parseCommand(line);
    const bool auth = parsed.command && parsed.command->verb == RemoteVerb::Auth;
    if (auth) {
        if (tokenRequired() && !tokenMatches(parsed.command->token, token_)) {
            session.closing_ = true;
            return err(remote_error::kWrongToken);
        }
        session.authorised_ = true;
        return "OK";
    }
    if (!session.authorised_) {
        session.closing_ = true;
        return err(remote_error::kAuthNeeded);
    }
    if (!parsed.command)
        return err(parsed.error);
    if (parsed.command->verb == RemoteVerb::Get)
        return stateLine();
    return carryOut(session, *parsed.command);
}

// What depends on the selected camera is checked first; a command refused here
// has done nothing.
std::string Remote::carryOut(const RemoteSession &session, const RemoteCommand &c)
{
    using namespace remote_error;
    const bool group = target_.camera() == 0;
    switch (c.verb) {
    case RemoteVerb::Camera:
        // With COPY pressed a camera button copies: never from a remote selection.
        if (target_.copyPressed())
            return err(kCopyPressed);
        break;
    case RemoteVerb::Scene:
        // With STORE pressed a scene button stores over the scene.
        if (target_.storePressed())
            return err(kStorePressed);
        break;
    case RemoteVerb::Copy:
    case RemoteVerb::Read:
        if (group)
            return err(kGroupSelected);
        break;
    case RemoteVerb::Option:
        if (c.group == OptGroup::Monsel && !target_.groupShown(PanelFrame::Monitor))
            return err(kNoSuchGroup);
        break;
    case RemoteVerb::Filter:
        if (!target_.groupShown(PanelFrame::Filter))
            return err(kNoSuchGroup);
        break;
    case RemoteVerb::Call:
        if (!target_.groupShown(PanelFrame::Tally))
            return err(kNoSuchGroup);
        break;
    default:
        break;
    }

    if (c.verb == RemoteVerb::Call) {
        // The last to press CALL holds it; whoever releases it ends that.
        callBy_ = c.on ? session.id_ : 0;
        releaseCall_ = false;
    }
    target_.beginAction(session.name_);
    switch (c.verb) {
    case RemoteVerb::Camera: target_.selectCamera(c.number); break;
    case RemoteVerb::Scene: target_.recallScene(c.number); break;
    case RemoteVerb::Store: target_.storeScene(c.number); break;
    case RemoteVerb::Copy: target_.copyTo(c.number); break;
    case RemoteVerb::Option: target_.selectOption(c.group, c.option); break;
    case RemoteVerb::Level: {
        // A step stops at the bar's ends, as the bar's own arrows do.
        const int value = c.relative ? std::clamp(target_.level(c.bar) + c.value, kLevelMin, kLevelMax)
                                     : c.value;
        target_.setLevel(c.bar, value);
        break;
    }
    case RemoteVerb::Gain: target_.gainStep(c.on); break;
    case RemoteVerb::Filter: target_.filterStep(c.on); break;
    case RemoteVerb::Call: target_.call(c.on); break;
    case RemoteVerb::Auto: target_.autoSetup(c.on); break;
    case RemoteVerb::Read: target_.readAll(); break;
    case RemoteVerb::Send: target_.sendAll(); break;
    case RemoteVerb::Page: target_.pageToCamera(); break;
    case RemoteVerb::Auth:
    case RemoteVerb::Get: break;
    }
    const std::string told = target_.endAction();
    return told.empty() ? "OK" : err(told);
}

std::vector<std::string> Remote::events()
{
    std::vector<std::string> out;
    const int camera = target_.camera();
    if (camera != camera_) {
        camera_ = camera;
        out.push_back("* camera " + cameraName(camera));
    }
    const int scene = target_.scene();
    if (scene != scene_) {
        scene_ = scene;
        out.push_back("* scene " + std::to_string(scene));
    }
    const bool tally = target_.tally();
    if (tally != tally_) {
        tally_ = tally;
        out.push_back(tally ? "* tally on" : "* tally off");
    }
    out.insert(out.end(), posted_.begin(), posted_.end());
    posted_.clear();
    return out;
}

std::string Remote::stateLine() const
{
    std::string line = "camera=" + cameraName(target_.camera()) +
                       " scene=" + std::to_string(target_.scene());
    for (const RemoteOptionGroup &g : remoteOptionGroups()) {
        if (g.group == OptGroup::Monsel && !target_.groupShown(PanelFrame::Monitor))
            continue;
        const std::string caption = optionCaption(g.group, target_.option(g.group));
        line += " " + remoteName(g.name) + "=" + (caption.empty() ? std::string("?") : caption);
    }
    for (const RemoteLevelGroup &g : remoteLevelGroups())
        for (std::size_t k = 0; k < g.bars.size(); ++k)
            line += " " + remoteName(g.name) + "/" + std::to_string(k + 1) + "=" +
                    std::to_string(target_.level(g.bars[k]));
    line += target_.tally() ? " tally=on" : " tally=off";
    return line;
}

} // namespace scc
