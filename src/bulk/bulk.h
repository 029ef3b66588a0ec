#pragma once
// Transfers that move many settings of the selected camera at once: read
// everything back from the camera, send everything to it, and send the page
// shown in the function menu. None of them waits: they only queue commands
// through the command sink, and the link sends them at its own pace. The
// camera's answers to the read requests are handled by the reply dispatcher.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

class FuncMenu;

// The read request for one function item, or "" when the item gives none:
// kind "M" gives H followed by characters 3 and 4 of the code, kinds "A" and "S"
// give H followed by the code from its third character on, where H is the code's
// first byte plus 3 in upper-case hex. Other kinds give none, and so does a code
// whose first byte plus 3 is not exactly two hex digits (below 0D or above FC):
// such a request could not be framed as whole bytes.
std::string itemReadRequest(const std::string &kind, const std::string &code);

// Every read request of "&Camera to PC" for the selected camera, in queue order:
// the fixed requests that the camera type's filter, gain and monitor schemes
// ask for, then one per function item of the type.
std::vector<std::string> readAllRequests(const Store &st);

// "&Camera to PC" (menu READ) and the picture button Command12: queues every
// read request of the selected camera.
void ReadAll(const Store &st, CommandSink &out);

// The live main settings of the selected camera (bars, detail, shutter, white
// balance, iris mode, monitor select when the type has it, the analog levels
// with the iris level to both of its registers, the filter when the type has
// one). Sent whatever the event gate says.
void MainSend(const Store &st, CommandSink &out);

// "&PC to Camerao" (menu SEND) and the picture button Command13: MainSend, then
// every function page of the selected camera's type redrawn with the gate open
// so that each item's live value is sent; the function menu is left showing the
// first function. The gate is open while it runs and given back as found.
void SendAll(Store &st, CommandSink &out, FuncMenu &menu);

// "1Page to CAM" (Command3): the page of the function selected in the function
// menu (the first when none is) redrawn with the gate open, so its items are
// sent. The gate is open while it runs and given back as found.
void PageSend(Store &st, FuncMenu &menu);

}  // namespace scc
