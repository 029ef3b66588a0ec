#pragma once
// Function-menu command builders: an item's code from its function list file and
// the item's stored value make the command. They send only while EventEnable is 1.
#include <string>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

void FuncSendMode(const Store &st, CommandSink &out, const std::string &code,
                  const std::string &value);
void FuncSendAnalog(const Store &st, CommandSink &out, const std::string &code,
                    const std::string &value);
void FuncSendShutter(const Store &st, CommandSink &out, const std::string &code,
                     const std::string &value);
void FuncSendAuto(const Store &st, CommandSink &out, const std::string &code);

} // namespace scc
