#pragma once
// Bytes the link tests put on the line: the cameras' acknowledge and NAK, a
// good reply frame and the same frame corrupted, and runs of them joined.
#include "core/interfaces.h"

namespace scc::test {

inline const Bytes kAck{0x06};
inline const Bytes kNak{0x15};
inline const Bytes kGoodReply{0x02, 0x01, 0xF5, 0x09, 0xFF};
inline const Bytes kBadReply{0x02, 0x01, 0xF6, 0x09, 0xFF};

inline Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace scc::test
