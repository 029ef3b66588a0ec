#include "panelbuilders.h"

#include <cmath>

#include "core/numform.h"

namespace scc {

namespace {

// Numeric value of a text as a whole number; a fraction rounds to the nearest
// whole number (halves to even), as the hex conversion of the data byte does.
long long wholeValue(const std::string &text, int shift)
{
    const double scaled = std::ldexp(numValue(text), shift);
    if (!std::isfinite(scaled))
        return 0;
    return static_cast<long long>(std::fmod(std::nearbyint(scaled), 65536.0));
}

} // namespace

std::string modeCommand(const std::string &command, const std::string &reg,
                        const std::string &value, int shift, const std::string &mask)
{
    return command + reg + hex2(wholeValue(value, shift)) + mask;
}

std::string analogCommand(const std::string &command, const std::string &reg,
                          const std::string &value)
{
    return command + reg + hex2(wholeValue(value, 0)) + "00";
}

std::string modeCommand(const ModeField &field, const std::string &value)
{
    return modeCommand(hex2(field.command), hex2(field.reg), value, field.shift, hex2(field.mask));
}

std::string analogCommand(Byte reg, const std::string &value)
{
    return analogCommand(hex2(kAnalogCommand), hex2(reg), value);
}

std::string readRequest(Byte command, Byte reg)
{
    return hex2(readCommandOf(command)) + hex2(reg);
}

std::string autoCommand(const std::string &command, const std::string &kind)
{
    return command + kind;
}

void SendMode(CommandSink &out, const std::string &command, const std::string &reg,
              const std::string &value, int shift, const std::string &mask)
{
    out.SendCmd(modeCommand(command, reg, value, shift, mask));
}

void SendMode(CommandSink &out, const std::string &command, const std::string &reg,
              long long value, int shift, const std::string &mask)
{
    out.SendCmd(modeCommand(command, reg, numText(value), shift, mask));
}

void SendAnalog(CommandSink &out, const std::string &command, const std::string &reg,
                const std::string &value)
{
    out.SendCmd(analogCommand(command, reg, value));
}

void SendMode(CommandSink &out, const ModeField &field, const std::string &value)
{
    out.SendCmd(modeCommand(field, value));
}

void SendAnalog(CommandSink &out, Byte reg, const std::string &value)
{
    out.SendCmd(analogCommand(reg, value));
}

void SendAuto(CommandSink &out, const std::string &command, const std::string &kind)
{
    out.SendCmd(autoCommand(command, kind));
}

} // namespace scc
