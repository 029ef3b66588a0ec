#pragma once
// Stepping rules of the function menu's items: a position through a list of
// parameters or shutter entries with wrap-around, an analog value by its step
// width inside its limits, and the text shown for an analog value.
//
// An analog item keeps one signed 16-bit stored value. Items of more than 8 bits
// store the setting itself; items of 8 bits or less store the setting b in the
// high byte (b x 256), unsigned (0..255) when the maximum is above 127, signed
// (-128..127) otherwise.
#include <string>

namespace scc {

// step +1 / -1 moves p through 1..n with wrap-around; any other step keeps p.
// The new position is returned and written back into p.
int ChengeItem(int step, int &p, int n);

// step +1 / -1 moves v by w unless that would pass maximum / minimum, in which
// case v stays (the step is refused, not cut to the limit).
double ChengeAnalogUD(int step, double &v, double minimum, double maximum, double w);

// Steps the stored value v of an analog item of the given size in bits; a step
// whose stored value would leave -32768..32767 is refused.
int ChengeAnalog(int step, int &v, double minimum, double maximum, double w, double size);

// Text shown for the stored value v (number form; an 8-bit value that is not a
// multiple of 256 shows a fraction).
std::string AnalogDsp(int v, double size, double maximum);

}  // namespace scc
