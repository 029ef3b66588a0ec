#include "itemreplies.h"

// Placeholder: the function-item decoders land with the function menu.
namespace scc {
std::string RecM_Regen2(const std::string &data, const std::string &) { return data; }
void RecModeFunc(Store &, FuncMenuOps *, const std::string &, const std::string &,
                 const std::string &) {}
void RecAnalogFunc(Store &, FuncMenuOps *, const std::string &, const std::string &,
                   const std::string &, const std::string &) {}
} // namespace scc
