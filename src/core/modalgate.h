#pragma once
// While a modal message of the program is open, the program's own timers must
// not tick: a nested event loop would otherwise run link ticks (and others)
// inside the handler that is waiting for the operator. Every timer handler asks
// modalOpen() first; the message box implementation holds a ModalScope.
namespace scc {

bool modalOpen();

class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;
};

} // namespace scc
