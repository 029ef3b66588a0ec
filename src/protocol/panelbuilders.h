#pragma once
// Command builders of the main panel: the caller gives the command byte, the
// register and the value separately; the builder places the value into its bit
// field and always hands the command on (the callers decide whether to send).
#include <string>

#include "core/interfaces.h"
#include "protocol/registermap.h"

namespace scc {

// Command, register, the low byte of (numeric value of value) x 2^shift, mask.
// 20 08 " 1" 0 FE gives 200801FE; 20 01 1 6 80 gives 20014080. The value is not
// checked against its field: 2 at shift 0 with mask FE gives data 02.
std::string modeCommand(const std::string &command, const std::string &reg,
                        const std::string &value, int shift, const std::string &mask);
// Command, register, the low byte of the level, "00": 30 2B "-5" gives 302BFB00.
std::string analogCommand(const std::string &command, const std::string &reg,
                          const std::string &value);
// The same for a field of the register map and a number, and for a level
// register of command 30 and a level: the value changes form once, into its
// data byte. A fraction rounds to the nearest whole number (halves to even).
std::string modeCommand(const ModeField &field, double value);
std::string analogCommand(Byte reg, double level);
// The read request of a register: its set command plus 3, then the register
// (20 08 gives 2308).
std::string readRequest(Byte command, Byte reg);
// Command followed by kind: 40 10 gives 4010.
std::string autoCommand(const std::string &command, const std::string &kind);

void SendMode(CommandSink &out, const std::string &command, const std::string &reg,
              const std::string &value, int shift, const std::string &mask);
void SendMode(CommandSink &out, const std::string &command, const std::string &reg, long long value,
              int shift, const std::string &mask);
void SendAnalog(CommandSink &out, const std::string &command, const std::string &reg,
                const std::string &value);
void SendMode(CommandSink &out, const ModeField &field, double value);
void SendAnalog(CommandSink &out, Byte reg, double level);
void SendAuto(CommandSink &out, const std::string &command, const std::string &kind);

}  // namespace scc
