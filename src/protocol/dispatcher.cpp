#include "dispatcher.h"

#include <algorithm>

#include "core/numform.h"
#include "protocol/itemreplies.h"
#include "protocol/mainreplies.h"

namespace scc {

DataTexts dataTexts(const Bytes &packet, int length)
{
    DataTexts d;
    // A longer reply keeps its first ten data texts: no decoder reads past D4.
    const int last = std::min<int>(length - 2, static_cast<int>(packet.size()));
    for (int p = 3; p <= last && p - 2 <= kDataTexts; ++p)
        d[p - 2] = hex2(packet[p - 1]);
    return d;
}

void Dispatcher::RecCmd(const Bytes &packet, int length)
{
    const DataTexts d = dataTexts(packet, length);
    if (d[1] == "22" || d[1] == "2A") {
        RecModeMain(st_, panel_, d[1], d[2], d[3]);
        RecModeFunc(st_, menu_, d[1], d[2], d[3]);
    } else if (d[1] == "32" || d[1] == "3A") {
        RecAnalogMain(st_, panel_, d[1], d[2], d[3]);
        RecAnalogFunc(st_, menu_, d[1], d[2], d[3], d[4]);
    } else if (d[1] == "40") {
        auto_.RecAuto(d[2], d[3]);
    }
}

} // namespace scc
