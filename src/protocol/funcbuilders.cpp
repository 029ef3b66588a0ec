#include "funcbuilders.h"

// Placeholder: the function-menu builders land with the function menu.
namespace scc {
void FuncSendMode(const Store &, CommandSink &, const std::string &, const std::string &) {}
void FuncSendAnalog(const Store &, CommandSink &, const std::string &, const std::string &) {}
void FuncSendShutter(const Store &, CommandSink &, const std::string &, const std::string &) {}
void FuncSendAuto(const Store &, CommandSink &, const std::string &) {}
} // namespace scc
