#include "panelbuilders.h"

#include <cmath>

#include "core/numform.h"

namespace scc {

namespace {

// The low byte of value x 2^shift as the data byte of a command; a fraction
// rounds to the nearest whole number (halves to even).
std::string dataByte(double value, int shift)
{
    const double scaled = std::ldexp(value, shift);
    if (!std::isfinite(scaled))
        return hex2(0);
    return hex2(static_cast<long long>(std::fmod(std::nearbyint(scaled), 65536.0)));
}

}  // namespace

std::string modeCommand(const std::string &command, const std::string &reg,
                        const std::string &value, int shift, const std::string &mask)
{
    return command + reg + dataByte(numValue(value), shift) + mask;
}

std::string analogCommand(const std::string &command, const std::string &reg,
                          const std::string &value)
{
    return command + reg + dataByte(numValue(value), 0) + "00";
}

std::string modeCommand(const ModeField &field, double value)
{
    return hex2(field.command) + hex2(field.reg) + dataByte(value, field.shift) + hex2(field.mask);
}

std::string analogCommand(Byte reg, double level)
{
    return hex2(kAnalogCommand) + hex2(reg) + dataByte(level, 0) + "00";
}

std::string readRequest(Byte command, Byte reg) { return hex2(readCommandOf(command)) + hex2(reg); }

std::string autoCommand(const std::string &command, const std::string &kind)
{
    return command + kind;
}

void SendMode(CommandSink &out, const std::string &command, const std::string &reg,
              const std::string &value, int shift, const std::string &mask)
{
    out.SendCmd(modeCommand(command, reg, value, shift, mask));
}

void SendMode(CommandSink &out, const std::string &command, const std::string &reg, long long value,
              int shift, const std::string &mask)
{
    out.SendCmd(modeCommand(command, reg, numText(value), shift, mask));
}

void SendAnalog(CommandSink &out, const std::string &command, const std::string &reg,
                const std::string &value)
{
    out.SendCmd(analogCommand(command, reg, value));
}

void SendMode(CommandSink &out, const ModeField &field, double value)
{
    out.SendCmd(modeCommand(field, value));
}

void SendAnalog(CommandSink &out, Byte reg, double level)
{
    out.SendCmd(analogCommand(reg, level));
}

void SendAuto(CommandSink &out, const std::string &command, const std::string &kind)
{
    out.SendCmd(autoCommand(command, kind));
}

}  // namespace scc
