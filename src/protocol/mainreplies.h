#pragma once
// The main decoders: mode replies (22, 2A) and analog replies (32) of the panel's
// registers are stored as live settings of the camera that was asked (the
// dispatcher says which) and, while that camera is the selected one, shown on
// the panel with the event gate closed, so nothing is sent back. Both give the
// gate back as they found it (open, in the running program).
#include <string>

#include "core/store.h"
#include "protocol/mainpanelops.h"

namespace scc {

// The mask field of a data byte (both two hex digits): the bits left free by the
// mask, shifted down, as number-form text. RecM_Regen1("09", "F3") is " 2";
// a mask without a 0 bit (FF) gives " 0".
std::string RecM_Regen1(const std::string &data, const std::string &mask);

// camera: 1..8, or 0 for GROUP (main settings only).
void RecModeMain(Store &st, MainPanelOps &panel, int camera, const std::string &d1,
                 const std::string &d2, const std::string &d3);
void RecAnalogMain(Store &st, MainPanelOps &panel, int camera, const std::string &d1,
                   const std::string &d2, const std::string &d3);

}  // namespace scc
