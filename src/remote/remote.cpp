#include "remote/remote.h"

#include <algorithm>
#include <climits>

#include "core/version.h"

namespace scc {

namespace {

std::string cameraName(int camera)
{
    return camera == 0 ? std::string("GROUP") : std::to_string(camera);
}

std::string err(const std::string &reason) { return "ERR " + reason; }

// A value as one word: a blank becomes "_", nothing becomes "-".
std::string word(std::string value)
{
    if (value.empty())
        return "-";
    std::replace(value.begin(), value.end(), ' ', '_');
    return value;
}

std::string onOff(bool on) { return on ? "on" : "off"; }

// A field told before the first event: any change is told at once.
constexpr long long kLongAgo = LLONG_MIN / 2;

}  // namespace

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
    : target_(target), token_(std::move(token)), toldCamera_(target.camera())
{
    for (const Field &f : fields())
        told_[f.first] = {f.second, kLongAgo};
    for (int c = 1; c <= kCameras; ++c)
        for (const Field &f : storedFields(c))
            toldOf_[c][f.first] = {f.second, kLongAgo};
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
    case RemoteVerb::Get:
    case RemoteVerb::Hello:
    case RemoteVerb::Ping:
    case RemoteVerb::Cameras:
    case RemoteVerb::Save: return RemoteLoad::None;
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
    switch (parsed.command->verb) {
    case RemoteVerb::Get:
        return parsed.command->number == 0 ? stateLine() : stateLine(parsed.command->number);
    case RemoteVerb::Hello: return helloLine();
    case RemoteVerb::Ping: return "OK";
    case RemoteVerb::Cameras: return camerasLine();
    default: return carryOut(session, *parsed.command);
    }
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
    default: break;
    }

    if (c.verb == RemoteVerb::Call) {
        // The last to press CALL holds it; whoever releases it ends that.
        callBy_ = c.on ? session.id_ : 0;
        releaseCall_ = false;
    }
    target_.beginAction(session.name_);
    std::string refused;
    switch (c.verb) {
    case RemoteVerb::Camera: target_.selectCamera(c.number); break;
    case RemoteVerb::Scene: target_.recallScene(c.number); break;
    case RemoteVerb::Store: target_.storeScene(c.number); break;
    case RemoteVerb::Copy: target_.copyTo(c.number); break;
    case RemoteVerb::Option: target_.selectOption(c.group, c.option); break;
    case RemoteVerb::Level: {
        // A step stops at the bar's ends, as the bar's own arrows do.
        const int value =
            c.relative ? std::clamp(target_.level(c.bar) + c.value, kLevelMin, kLevelMax) : c.value;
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
    case RemoteVerb::Save: refused = target_.save(); break;
    case RemoteVerb::Auth:
    case RemoteVerb::Get:
    case RemoteVerb::Hello:
    case RemoteVerb::Ping:
    case RemoteVerb::Cameras: break;
    }
    const std::string told = target_.endAction();
    if (!told.empty())
        return err(told);
    return refused.empty() ? "OK" : err(refused);
}

std::vector<Remote::Field> Remote::fields() const
{
    std::vector<Field> out;
    out.emplace_back("camera", cameraName(target_.camera()));
    out.emplace_back("scene", std::to_string(target_.scene()));
    for (const RemoteOptionGroup &g : remoteOptionGroups()) {
        if (g.group == OptGroup::Monsel && !target_.groupShown(PanelFrame::Monitor))
            continue;
        const std::string caption = optionCaption(g.group, target_.option(g.group));
        out.emplace_back(remoteName(g.name), caption.empty() ? std::string("?") : caption);
    }
    for (const RemoteLevelGroup &g : remoteLevelGroups())
        for (std::size_t k = 0; k < g.bars.size(); ++k)
            out.emplace_back(remoteName(g.name) + "/" + std::to_string(k + 1),
                             std::to_string(target_.level(g.bars[k])));
    out.emplace_back("tally", onOff(target_.tally()));
    out.emplace_back("call", onOff(target_.callPressed()));
    out.emplace_back("filter", word(target_.filterText()));
    out.emplace_back("gain_labels", word(target_.gainLabel(0)) + "," + word(target_.gainLabel(1)) +
                                        "," + word(target_.gainLabel(2)));
    out.emplace_back("store", onOff(target_.storePressed()));
    out.emplace_back("copy", onOff(target_.copyPressed()));
    const std::string port = target_.portName();
    out.emplace_back("port", port.empty() ? std::string("none") : word(port));
    out.emplace_back("ack", onOff(target_.ackOn()));
    out.emplace_back("id", onOff(target_.idOn()));
    out.emplace_back("fast", onOff(target_.fastLink()));
    const auto transfer = target_.transfer();
    out.emplace_back("transfer", !transfer ? std::string("none")
                                           : std::string(transfer->reading ? "read:" : "send:") +
                                                 std::to_string(transfer->done) + "/" +
                                                 std::to_string(transfer->total));
    std::string groups;
    const std::pair<PanelFrame, const char *> optional[] = {{PanelFrame::Monitor, "MONITOR_SEL"},
                                                            {PanelFrame::Filter, "FILTER"},
                                                            {PanelFrame::Tally, "CALL"}};
    for (const auto &[frame, name] : optional)
        if (target_.groupShown(frame))
            groups += (groups.empty() ? "" : ",") + std::string(name);
    out.emplace_back("groups", word(groups));
    return out;
}

std::vector<Remote::Field> Remote::storedFields(int camera) const
{
    std::vector<Field> out;
    for (const RemoteOptionGroup &g : remoteOptionGroups()) {
        if (g.group == OptGroup::Monsel && !target_.typeHas(camera, PanelFrame::Monitor))
            continue;
        const std::string caption = optionCaption(g.group, target_.storedOption(camera, g.group));
        out.emplace_back(remoteName(g.name), caption.empty() ? std::string("?") : caption);
    }
    for (const RemoteLevelGroup &g : remoteLevelGroups())
        for (std::size_t k = 0; k < g.bars.size(); ++k)
            out.emplace_back(remoteName(g.name) + "/" + std::to_string(k + 1),
                             std::to_string(target_.storedLevel(camera, g.bars[k])));
    return out;
}

bool Remote::tell(std::map<std::string, Told> &told, const Field &field, long long now,
                  const std::string &suffix, std::vector<std::string> &out)
{
    const auto it = told.find(field.first);
    if (it != told.end() && it->second.value == field.second)
        return true;
    if (it != told.end() && now - it->second.at < kEventMs) {
        waiting_ = true;
        return false;
    }
    out.push_back("* " + field.first + " " + field.second + suffix);
    told[field.first] = {field.second, now};
    return true;
}

std::vector<std::string> Remote::events(std::optional<long long> nowMs)
{
    // Without a time nothing waits: every change counts as told long ago.
    const long long now = nowMs ? *nowMs : kLongAgo + kEventMs;
    if (!nowMs)
        for (auto &[name, t] : told_)
            t.at = kLongAgo;
    waiting_ = false;
    std::vector<std::string> out;
    const std::vector<Field> now_fields = fields();
    const int camera = target_.camera();
    // The camera first; while it waits, so does what it shows.
    if (tell(told_, now_fields.front(), now, {}, out)) {
        if (camera != toldCamera_) {
            // What the camera left showed its stored fields as they are now.
            if (toldCamera_ >= 1 && toldCamera_ <= kCameras)
                for (const Field &f : storedFields(toldCamera_))
                    toldOf_[toldCamera_][f.first] = {f.second, now};
            toldCamera_ = camera;
        }
        for (std::size_t i = 1; i < now_fields.size(); ++i)
            if (now_fields[i].first != "port")  // the port has events of its own
                tell(told_, now_fields[i], now, {}, out);
    }
    for (int c = 1; c <= kCameras; ++c) {
        if (c == toldCamera_ || c == camera)
            continue;
        auto &told = toldOf_[c];
        if (!nowMs)
            for (auto &[name, t] : told)
                t.at = kLongAgo;
        for (const Field &f : storedFields(c))
            tell(told, f, now, " camera=" + std::to_string(c), out);
    }
    out.insert(out.end(), posted_.begin(), posted_.end());
    posted_.clear();
    return out;
}

namespace {

std::string joined(const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string line;
    for (const auto &[name, value] : fields) {
        if (!line.empty())
            line += ' ';
        line.append(name).append("=").append(value);
    }
    return line;
}

}  // namespace

std::string Remote::stateLine() const { return joined(fields()); }

std::string Remote::stateLine(int camera) const
{
    std::vector<Field> line{{"camera", std::to_string(camera)},
                            {"scene", std::to_string(target_.storedScene(camera))}};
    for (Field &f : storedFields(camera))
        line.push_back(std::move(f));
    return joined(line);
}

std::string Remote::camerasLine() const
{
    std::string line;
    for (int c = 1; c <= kCameras; ++c) {
        if (c > 1)
            line += ' ';
        line.append(std::to_string(c)).append("=").append(word(target_.typeCode(c)));
        line.append(":").append(word(target_.cameraId(c)));
    }
    return line;
}

std::string Remote::helloLine()
{
    return "studiocam " + std::string(kVersion) + " protocol " + std::to_string(kProtocol);
}

}  // namespace scc
