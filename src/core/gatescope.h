#pragma once
// The event gates of the store (EventEnable, ScnEventEnable) set for one scope
// and given back as they were found. A refresh closes the gate around its work;
// when it runs inside another refresh (a camera selected while a setup file is
// shown), the outer one goes on with its gate still closed instead of finding it
// opened under it.
#include <cstdint>

namespace scc {

constexpr std::int16_t kGateClosed = 0;
constexpr std::int16_t kGateOpen = 1;

class GateScope {
public:
    GateScope(std::int16_t &gate, std::int16_t value) : gate_(gate), found_(gate) { gate_ = value; }
    ~GateScope() { gate_ = found_; }
    GateScope(const GateScope &) = delete;
    GateScope &operator=(const GateScope &) = delete;

private:
    std::int16_t &gate_;
    const std::int16_t found_;
};

}  // namespace scc
