#pragma once
// While a modal message of the program is open, the program's own timers must
// not tick: a nested event loop would otherwise run link ticks (and others)
// inside the handler that is waiting for the operator. Every timer handler asks
// modalOpen() first; the message box implementation holds a ModalScope.
#include <functional>

namespace scc {

bool modalOpen();

// Told each time the last modal message has closed (what waited for it may go
// on now), from inside the scope's end. The id removes the listener.
int addModalEndListener(std::function<void()> listener);
void removeModalEndListener(int id);

// The gate's state. A module loaded at run time has a copy of this code of its
// own; it shares the program's state, so that a box the program holds open
// closes the module's gate too.
struct ModalGateState;
ModalGateState &modalGateState();
void shareModalGate(ModalGateState &program);

class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

}  // namespace scc
