#pragma once
// Number form: how every number is held as text in the data store and the setup
// files. Zero and positive numbers carry one leading blank (" 5"), negative ones a
// minus sign ("-3"); integral values have no decimal point. Readers are lenient.
#include <string>
#include <string_view>

namespace scc {

// " 5", "-3", " 0"
std::string numText(long long value);
// Integral values as above; others with a fraction (" 1.5", "-0.25", " 0.5").
std::string numText(double value);
inline std::string numText(int value) { return numText(static_cast<long long>(value)); }

// Lenient reader: leading blanks are skipped, then an optional sign, digits and an
// optional fraction are read up to the first other character. "" is 0, "05" is 5,
// "12abc" is 12, " 1.5" is 1.5, "abc" is 0.
double numValue(std::string_view text);
// numValue rounded to the nearest whole number (halves to even).
long long intValue(std::string_view text);

// Hexadecimal text to a number, as the camera's data texts are read: "" is 0,
// reading stops at the first character that is not a hex digit.
long long hexValue(std::string_view text);
// The low byte of value as two upper-case hex digits ("0C", "FB" for -5).
std::string hex2(long long value);
// The low 16 bits of value as four upper-case hex digits ("0100", "FF00").
std::string hex4(long long value);

} // namespace scc
