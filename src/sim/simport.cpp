#include "simport.h"

namespace scc {

SimLine::Clock steadyClock()
{
    return [] {
        return std::chrono::duration_cast<SimTime>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

SimulatedPort::SimulatedPort() : line_({"1", "2", "3", "4", "5", "6", "7", "8"})
{
    line_.setClock(steadyClock());
}

SimulatedPort::SimulatedPort(SimLine line) : line_(std::move(line)) {}

bool SimulatedPort::setSpeed(int bitsPerSecond) { return line_.setSpeed(bitsPerSecond); }

}  // namespace scc
