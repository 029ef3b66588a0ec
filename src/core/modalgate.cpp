#include "modalgate.h"

#include <map>
#include <vector>

namespace scc {

struct ModalGateState {
    int depth = 0;
    int nextListener = 0;
    std::map<int, std::function<void()>> listeners;
};

namespace {
ModalGateState *shared = nullptr;
ModalGateState &gate()
{
    static ModalGateState own;
    return shared ? *shared : own;
}
std::map<int, std::function<void()>> &listeners() { return gate().listeners; }
}  // namespace

ModalGateState &modalGateState() { return gate(); }
void shareModalGate(ModalGateState &program)
{
    if (&program != &gate())
        shared = &program;
}

bool modalOpen() { return gate().depth > 0; }
ModalScope::ModalScope() { ++gate().depth; }
ModalScope::~ModalScope()
{
    if (--gate().depth > 0)
        return;
    // A listener may remove itself or another while told.
    std::vector<int> ids;
    for (const auto &[id, fn] : listeners())
        ids.push_back(id);
    for (const int id : ids) {
        const auto it = listeners().find(id);
        if (it != listeners().end() && it->second)
            it->second();
    }
}

int addModalEndListener(std::function<void()> listener)
{
    ModalGateState &g = gate();
    g.listeners[++g.nextListener] = std::move(listener);
    return g.nextListener;
}

void removeModalEndListener(int id) { listeners().erase(id); }

}  // namespace scc
