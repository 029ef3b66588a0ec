#include "stepping.h"

#include <cmath>

#include "core/numform.h"

namespace scc {

int ChengeItem(int step, int &p, int n)
{
    if (step == 1) {
        ++p;
        if (p > n)
            p = 1;
    } else if (step == -1) {
        --p;
        if (p < 1)
            p = n;
    }
    return p;
}

double ChengeAnalogUD(int step, double &v, double minimum, double maximum, double w)
{
    if (step == 1) {
        if (v + w <= maximum)
            v += w;
    } else if (step == -1) {
        if (v - w >= minimum)
            v -= w;
    }
    return v;
}

int ChengeAnalog(int step, int &v, double minimum, double maximum, double w, double size)
{
    double next;
    if (size > 8) {
        next = v;
        ChengeAnalogUD(step, next, minimum, maximum, w);
    } else {
        double b = v / 256.0;
        if (maximum > 127 && v < 0)
            b += 256;
        ChengeAnalogUD(step, b, minimum, maximum, w);
        next = b > 127 ? (b - 256) * 256 : b * 256;
    }
    next = std::nearbyint(next);
    if (next >= -32768 && next <= 32767)
        v = static_cast<int>(next);
    return v;
}

std::string AnalogDsp(int v, double size, double maximum)
{
    if (size > 8)
        return numText(static_cast<long long>(v));
    if (maximum > 127 && v < 0)
        return numText(v / 256.0 + 256);
    return numText(v / 256.0);
}

}  // namespace scc
