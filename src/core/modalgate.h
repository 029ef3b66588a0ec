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

class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

}  // namespace scc
