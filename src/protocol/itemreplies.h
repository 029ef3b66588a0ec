#pragma once
// Function-item replies: after the main decoders, mode replies (22, 2A) and
// analog replies (32, 3A) update every function-menu item whose code addresses
// the reply's register, for the camera that was asked (1..8; GROUP has no item
// values). The shown row is redrawn only while that camera is selected.
#include <string>

#include "core/store.h"
#include "protocol/funcmenuops.h"

namespace scc {

// The mask field of data put back in its place, as two upper-case hex digits.
std::string RecM_Regen2(const std::string &data, const std::string &mask);
void RecModeFunc(Store &st, FuncMenuOps *menu, int camera, const std::string &d1,
                 const std::string &d2, const std::string &d3);
void RecAnalogFunc(Store &st, FuncMenuOps *menu, int camera, const std::string &d1,
                   const std::string &d2, const std::string &d3, const std::string &d4);

}  // namespace scc
