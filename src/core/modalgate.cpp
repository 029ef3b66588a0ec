#include "modalgate.h"

#include <map>
#include <vector>

namespace scc {

namespace {
int depth = 0;
int nextListener = 0;
std::map<int, std::function<void()>> &listeners()
{
    static std::map<int, std::function<void()>> all;
    return all;
}
}  // namespace

bool modalOpen() { return depth > 0; }
ModalScope::ModalScope() { ++depth; }
ModalScope::~ModalScope()
{
    if (--depth > 0)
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
    listeners()[++nextListener] = std::move(listener);
    return nextListener;
}

void removeModalEndListener(int id) { listeners().erase(id); }

}  // namespace scc
