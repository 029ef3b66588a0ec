#include "numform.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace scc {

std::string numText(long long value)
{
    if (value < 0)
        return "-" + std::to_string(-static_cast<unsigned long long>(value));
    return " " + std::to_string(value);
}

std::string numText(double value)
{
    // Every number the program writes is one its reader takes back: there is
    // nothing beyond the largest finite value, and no "not a number".
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = std::copysign(std::numeric_limits<double>::max(), value);
    if (value == std::floor(value) && std::fabs(value) < 9.2e18)
        return numText(static_cast<long long>(value));

    // Fifteen significant digits, always written out in plain decimal digits:
    // the reader stops at an exponent, so " 1e-07" would read back as 1.
    // to_chars is used because it ignores the C locale's decimal point.
    char buf[40];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, written.ptr);  // "d.dddddddddddddde+XX"
    const std::size_t e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    const int exponent = std::stoi(sci.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = value < 0 ? "-" : " ";
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits;
            out.append(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return out;
}

double numValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The number is the digits with an optional fraction up to the first other
    // character; it is converted as a whole, so it is the nearest value to the
    // text (a digit at a time would drift in the last places).
    const std::size_t start = i;
    bool anyDigit = false;
    bool nonZeroWhole = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        anyDigit = true;
        if (text[i++] != '0')
            nonZeroWhole = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0;
    double result = 0;
    const auto parsed =
        std::from_chars(text.data() + start, text.data() + i, result, std::chars_format::fixed);
    if (parsed.ec == std::errc::result_out_of_range)
        // Beyond the largest value the text stands for the largest; a fraction
        // too small to hold is 0.
        result = nonZeroWhole ? std::numeric_limits<double>::max() : 0.0;
    else if (parsed.ec != std::errc())
        result = 0;
    return negative ? -result : result;
}

long long intValue(std::string_view text)
{
    // Kept within the range of the result: a cast of a larger value is
    // undefined.
    const double v = std::nearbyint(numValue(text));
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<long long>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

long long hexValue(std::string_view text)
{
    long long result = 0;
    for (char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else
            break;
        result = result * 16 + digit;
        if (result > 0xFFFFFFFFLL)
            break;
    }
    return result;
}

static std::string hexDigits(unsigned long long value, int digits)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = hex[value & 0xF];
        value >>= 4;
    }
    return out;
}

std::string hex2(long long value)
{
    return hexDigits(static_cast<unsigned long long>(value) & 0xFF, 2);
}

std::string hex4(long long value)
{
    return hexDigits(static_cast<unsigned long long>(value) & 0xFFFF, 4);
}

}  // namespace scc
