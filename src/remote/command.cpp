#include "remote/command.h"

#include <cctype>

#include "core/store.h"
#include "panel/panel.h"
#include "panel/panelgroups.h"
#include "protocol/registermap.h"

namespace scc {

namespace {

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A word names a panel name when they agree letter for letter, case aside, with
// "_" in the word for a blank in the name.
bool names(std::string_view word, std::string_view name)
{
    if (word.size() != name.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char w = word[i] == '_'
                           ? ' '
                           : static_cast<char>(std::toupper(static_cast<unsigned char>(word[i])));
        if (w != std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// Plain decimal digits, nothing else; none when the word is not that. Long runs of
// digits give a value above every range instead of overflowing.
std::optional<long> digits(std::string_view word)
{
    if (word.empty())
        return std::nullopt;
    long value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return std::nullopt;
        if (value < 1000000)
            value = value * 10 + (c - '0');
    }
    return value;
}

struct Verb {
    const char *word;
    RemoteVerb verb;
    int arguments;
    const char *usage;
};

// clang-format off
const Verb kVerbs[] = {
    {"auth", RemoteVerb::Auth, 1, "usage: auth TOKEN"},
    {"camera", RemoteVerb::Camera, 1, "usage: camera 1..8|GROUP"},
    {"scene", RemoteVerb::Scene, 1, "usage: scene 1..4"},
    {"store", RemoteVerb::Store, 1, "usage: store 1..4"},
    {"copy", RemoteVerb::Copy, 1, "usage: copy 1..8"},
    {"option", RemoteVerb::Option, 2, "usage: option GROUP CAPTION"},
    {"level", RemoteVerb::Level, 2, "usage: level GROUP[/K] VALUE|+N|-N|=VALUE"},
    {"gain", RemoteVerb::Gain, 1, "usage: gain up|down"},
    {"filter", RemoteVerb::Filter, 1, "usage: filter up|down"},
    {"call", RemoteVerb::Call, 1, "usage: call on|off"},
    {"auto", RemoteVerb::Auto, 1, "usage: auto white|black"},
    {"read", RemoteVerb::Read, 0, "usage: read"},
    {"send", RemoteVerb::Send, 0, "usage: send"},
    {"page", RemoteVerb::Page, 0, "usage: page"},
    {"get", RemoteVerb::Get, 0, "usage: get [1..8]"},
    {"hello", RemoteVerb::Hello, 0, "usage: hello"},
    {"ping", RemoteVerb::Ping, 0, "usage: ping"},
    {"cameras", RemoteVerb::Cameras, 0, "usage: cameras"},
    {"save", RemoteVerb::Save, 0, "usage: save"},
};
// clang-format on

RemoteParse fail(const std::string &reason) { return {std::nullopt, reason}; }

// A whole number in min..max, or the reason it is not.
RemoteParse ranged(RemoteCommand c, std::string_view word, long min, long max, const char *usage)
{
    const auto n = digits(word);
    if (!n)
        return fail(usage);
    if (*n < min || *n > max)
        return fail(remote_error::kOutOfRange);
    c.number = static_cast<int>(*n);
    return {c, {}};
}

// One of two words: true for the first.
RemoteParse either(RemoteCommand c, std::string_view word, const char *yes, const char *no,
                   const char *usage)
{
    if (names(word, yes))
        c.on = true;
    else if (names(word, no))
        c.on = false;
    else
        return fail(usage);
    return {c, {}};
}

RemoteParse option(RemoteCommand c, std::string_view groupWord, std::string_view captionWord)
{
    for (const RemoteOptionGroup &g : remoteOptionGroups()) {
        if (!names(groupWord, g.name))
            continue;
        for (const auto &[index, caption] : g.options) {
            if (names(captionWord, caption)) {
                c.group = g.group;
                c.option = index;
                return {c, {}};
            }
        }
        return fail(remote_error::kUnknownCaption);
    }
    return fail(remote_error::kUnknownGroup);
}

// GROUP[/K] and the value: a bare number 0..127 or =VALUE (-128..127) sets the
// bar; +N and -N move it from where it stands.
RemoteParse level(RemoteCommand c, std::string_view target, std::string_view value,
                  const char *usage)
{
    std::string_view name = target;
    long bar = 1;
    if (const auto slash = target.find('/'); slash != std::string_view::npos) {
        name = target.substr(0, slash);
        const auto k = digits(target.substr(slash + 1));
        if (!k)
            return fail(usage);
        bar = *k;
    }
    const RemoteLevelGroup *group = nullptr;
    for (const RemoteLevelGroup &g : remoteLevelGroups())
        if (names(name, g.name))
            group = &g;
    if (!group)
        return fail(remote_error::kUnknownGroup);
    if (bar < 1 || bar > static_cast<long>(group->bars.size()))
        return fail(remote_error::kOutOfRange);
    c.bar = group->bars[static_cast<std::size_t>(bar - 1)];

    long max = kLevelMax;
    int sign = 1;
    if (value.front() == '+' || value.front() == '-') {
        c.relative = true;
        sign = value.front() == '-' ? -1 : 1;
        value.remove_prefix(1);
        max = kLevelMax - kLevelMin;
    } else if (value.front() == '=') {
        value.remove_prefix(1);
        if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
            sign = value.front() == '-' ? -1 : 1;
            value.remove_prefix(1);
        }
        max = sign < 0 ? -kLevelMin : kLevelMax;
    }
    const auto n = digits(value);
    if (!n)
        return fail(usage);
    if (*n > max)
        return fail(remote_error::kOutOfRange);
    c.value = sign * static_cast<int>(*n);
    return {c, {}};
}

}  // namespace

const std::vector<RemoteOptionGroup> &remoteOptionGroups()
{
    // The panel's own groups and captions.
    static const std::vector<RemoteOptionGroup> groups = [] {
        std::vector<RemoteOptionGroup> out;
        for (const PanelGroup &g : kPanelGroups) {
            RemoteOptionGroup r{g.caption, g.group, {}};
            for (int k = 0; k < g.count; ++k) {
                const PanelOption &o = g.options[static_cast<std::size_t>(k)];
                r.options.emplace_back(o.index, o.caption);
            }
            out.push_back(std::move(r));
        }
        return out;
    }();
    return groups;
}

const std::vector<RemoteLevelGroup> &remoteLevelGroups()
{
    // The frames of the level bars, as the register map names them: a bar
    // with two registers is one bar, bars under one frame caption one group.
    static const std::vector<RemoteLevelGroup> groups = [] {
        std::vector<RemoteLevelGroup> out;
        for (const LevelRegister &r : kLevelRegisters) {
            if (out.empty() || std::string_view(out.back().name) != r.group)
                out.push_back({r.group, {}});
            if (out.back().bars.empty() || out.back().bars.back() != r.bar)
                out.back().bars.push_back(r.bar);
        }
        return out;
    }();
    return groups;
}

std::string remoteName(const char *name)
{
    std::string out(name);
    for (char &c : out)
        if (c == ' ')
            c = '_';
    return out;
}

std::string optionCaption(OptGroup group, int index)
{
    for (const RemoteOptionGroup &g : remoteOptionGroups())
        if (g.group == group)
            for (const auto &[i, caption] : g.options)
                if (i == index)
                    return caption;
    return {};
}

RemoteParse parseCommand(std::string_view line)
{
    const std::vector<std::string_view> w = words(line);
    if (w.empty())
        return fail(remote_error::kUnknownCommand);
    const Verb *verb = nullptr;
    for (const Verb &v : kVerbs)
        if (names(w[0], v.word))
            verb = &v;
    if (!verb)
        return fail(remote_error::kUnknownCommand);
    // "get" also takes a camera.
    const int given = static_cast<int>(w.size()) - 1;
    if (given != verb->arguments && !(verb->verb == RemoteVerb::Get && given == 1))
        return fail(verb->usage);

    RemoteCommand c;
    c.verb = verb->verb;
    switch (verb->verb) {
    case RemoteVerb::Auth: c.token = std::string(w[1]); return {c, {}};
    case RemoteVerb::Camera:
        if (names(w[1], "GROUP")) {
            c.number = 0;
            return {c, {}};
        }
        return ranged(c, w[1], 1, kCameras, verb->usage);
    case RemoteVerb::Scene:
    case RemoteVerb::Store: return ranged(c, w[1], 1, kScenes, verb->usage);
    case RemoteVerb::Copy: return ranged(c, w[1], 1, kCameras, verb->usage);
    case RemoteVerb::Option: return option(c, w[1], w[2]);
    case RemoteVerb::Level: return level(c, w[1], w[2], verb->usage);
    case RemoteVerb::Gain:
    case RemoteVerb::Filter: return either(c, w[1], "up", "down", verb->usage);
    case RemoteVerb::Call: return either(c, w[1], "on", "off", verb->usage);
    case RemoteVerb::Auto: return either(c, w[1], "white", "black", verb->usage);
    case RemoteVerb::Get:
        if (given == 1)
            return ranged(c, w[1], 1, kCameras, verb->usage);
        return {c, {}};
    case RemoteVerb::Read:
    case RemoteVerb::Send:
    case RemoteVerb::Page:
    case RemoteVerb::Hello:
    case RemoteVerb::Ping:
    case RemoteVerb::Cameras:
    case RemoteVerb::Save: return {c, {}};
    }
    return fail(remote_error::kUnknownCommand);
}

}  // namespace scc
