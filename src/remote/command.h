#pragma once
// The remote-control commands: one line of text each, words separated by blanks,
// compared without regard to case. Group and caption names are those on the
// panel, with a blank inside a name written as "_" (WHT_BAL, MONITOR_SEL).
//   auth TOKEN              camera 1..8|GROUP      scene 1..4     store 1..4
//   copy 1..8               option GROUP CAPTION   level GROUP[/K] VALUE
//   gain up|down            filter up|down         call on|off    auto white|black
//   read                    send                   page           get [1..8]
//   hello                   ping                   cameras        save
// parseCommand checks the form of a line and the ranges that hold for every
// camera; what depends on the selected camera (its type's groups, GROUP) is
// checked when the command is carried out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/mainpanelops.h"

namespace scc {

enum class RemoteVerb {
    Auth,
    Camera,
    Scene,
    Store,
    Copy,
    Option,
    Level,
    Gain,
    Filter,
    Call,
    Auto,
    Read,
    Send,
    Page,
    Get,
    Hello,
    Ping,
    Cameras,
    Save
};

struct RemoteCommand {
    RemoteVerb verb = RemoteVerb::Get;
    // camera (0 for GROUP), scene, store or copy target; get: the camera, 0
    // for the selected one
    int number = 0;
    // option: the group and the index of its option button
    OptGroup group = OptGroup::Bar;
    int option = 0;
    // level: the bar, and the value to set or (relative) the step to move by
    LevelBar bar = LevelBar::Mblk;
    int value = 0;
    bool relative = false;
    // gain/filter up, call on, auto white
    bool on = false;
    // auth
    std::string token;
};

// The reasons a line is refused, as the client reads them after "ERR ".
namespace remote_error {
constexpr const char *kUnknownCommand = "unknown command";
constexpr const char *kOutOfRange = "value out of range";
constexpr const char *kUnknownGroup = "unknown group";
constexpr const char *kUnknownCaption = "unknown caption";
constexpr const char *kNoSuchGroup = "no such group in this camera type";
constexpr const char *kGroupSelected = "GROUP is selected; this needs a camera 1..8";
constexpr const char *kCopyPressed = "COPY is pressed on the panel";
constexpr const char *kStorePressed = "STORE is pressed on the panel";
constexpr const char *kTooLong = "line too long";
constexpr const char *kNotAscii = "not ASCII text";
constexpr const char *kAuthNeeded = "auth needed";
constexpr const char *kWrongToken = "wrong token";
constexpr const char *kTooManyClients = "too many clients";
constexpr const char *kIdle = "idle too long";
}  // namespace remote_error

struct RemoteParse {
    std::optional<RemoteCommand> command;
    std::string error;  // when there is no command: the reason ("usage: ..." for a wrong form)
};

// line: one line without its line end, plain ASCII, not blank.
RemoteParse parseCommand(std::string_view line);

// ---- the names of the panel's controls

struct RemoteOptionGroup {
    const char *name;  // as on the panel ("WHT BAL")
    OptGroup group;
    std::vector<std::pair<int, const char *>> options;  // index and caption
};
struct RemoteLevelGroup {
    const char *name;
    std::vector<LevelBar> bars;  // top to bottom, left to right: /1, /2
};
const std::vector<RemoteOptionGroup> &remoteOptionGroups();
const std::vector<RemoteLevelGroup> &remoteLevelGroups();

// A panel name as written in a command: blanks become "_" ("WHT_BAL").
std::string remoteName(const char *name);
// The caption of an option of a group, or "" when the group has none of that index.
std::string optionCaption(OptGroup group, int index);

}  // namespace scc
