#pragma once
// Number form: how every number is held as text in the data store and the setup
// files. Zero and positive numbers carry one leading blank (" 5"), negative ones a
// minus sign ("-3"); integral values have no decimal point. Readers are lenient.
#include <string>
#include <string_view>

namespace scc {

// " 5", "-3", " 0"
std::string numText(long long value);
// Integral values as above; others with a fraction (" 1.5", "-0.25", " 0.5") of
// at most fifteen significant digits, always in plain digits (" 0.0000001",
// " 100000000000000000000"), never with an exponent. What it writes reads back
// through numValue to a number that writes the same text, and a number read
// from a text of up to fifteen significant digits is written back as it was
// read. Infinity is written as the largest finite value, "not a number" as 0.
std::string numText(double value);
inline std::string numText(int value) { return numText(static_cast<long long>(value)); }

// Lenient reader: leading blanks are skipped, then an optional sign, digits and an
// optional fraction are read up to the first other character. "" is 0, "05" is 5,
// "12abc" is 12, " 1.5" is 1.5, "abc" is 0, "1e5" is 1. The result is the
// nearest value to the digits read, and always finite: a text beyond the
// largest value gives the largest.
double numValue(std::string_view text);
// numValue rounded to the nearest whole number (halves to even), held within
// the range of long long.
long long intValue(std::string_view text);

// Hexadecimal text to a number, as the camera's data texts are read: "" is 0,
// reading stops at the first character that is not a hex digit.
long long hexValue(std::string_view text);
// The low byte of value as two upper-case hex digits ("0C", "FB" for -5).
std::string hex2(long long value);
// The low 16 bits of value as four upper-case hex digits ("0100", "FF00").
std::string hex4(long long value);

}  // namespace scc
