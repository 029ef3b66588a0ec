#pragma once
// The built-in demo line: eight simulated cameras behind the serial-port
// interface, in the program's own process. What the program writes goes to the
// cameras; what they send becomes readable at the line speed, measured on the
// real steady clock.
#include "core/interfaces.h"
#include "sim/simline.h"

namespace scc {

class SimulatedPort final : public SerialPort {
public:
    // Cameras with the IDs "1".."8", 9600 bit/s, on the steady clock.
    SimulatedPort();
    // The same over a line built by the caller (its clock is left as it is).
    explicit SimulatedPort(SimLine line);

    bool isOpen() const override { return true; }
    std::size_t bytesWaiting() override { return line_.available(); }
    Bytes readAll() override { return line_.read(); }
    void write(const Bytes &bytes) override { line_.write(bytes); }
    bool setSpeed(int bitsPerSecond) override;
    std::string name() const override { return "demo"; }

    // The simulated line: cameras, registers, tally, auto results, faults.
    SimLine &line() { return line_; }

private:
    SimLine line_;
};

// A clock for SimLine::setClock: the steady clock of the process.
SimLine::Clock steadyClock();

}  // namespace scc
