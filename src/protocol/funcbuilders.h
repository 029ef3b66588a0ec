#pragma once
// Function-menu command builders: an item's code from its function list file and
// the item's stored value make the command. They send only while EventEnable is
// 1; with the gate closed they drop the command silently.
#include <string>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc::funcmenu {

// "M" items: the first four characters of the code, the value, the rest of the
// code (2008FE with 01 gives 200801FE).
void SendMode(const Store &st, CommandSink &out, const std::string &code, const std::string &value);
// "A" items: the code and the value's low 16 bits as four hex digits.
void SendAnalog(const Store &st, CommandSink &out, const std::string &code,
                const std::string &value);
// "S" items: the code followed by the value unchanged.
void SendShutter(const Store &st, CommandSink &out, const std::string &code,
                 const std::string &value);
// "T" items: the code alone.
void SendAuto(const Store &st, CommandSink &out, const std::string &code);

}  // namespace scc::funcmenu
