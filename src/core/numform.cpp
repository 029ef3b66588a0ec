#include "numform.h"

#include <cmath>
#include <cstdio>

namespace scc {

std::string numText(long long value)
{
    if (value < 0)
        return "-" + std::to_string(-static_cast<unsigned long long>(value));
    return " " + std::to_string(value);
}

std::string numText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return numText(static_cast<long long>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", std::fabs(value));
    return (value < 0 ? "-" : " ") + std::string(buf);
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
    double result = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        result = result * 10 + (text[i++] - '0');
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            result += (text[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -result : result;
}

long long intValue(std::string_view text)
{
    return static_cast<long long>(std::nearbyint(numValue(text)));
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

} // namespace scc
