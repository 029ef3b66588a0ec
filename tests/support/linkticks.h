#pragma once
// The link's three timers on a clock the test keeps, for tests that drive the
// line in 20 ms steps of line time.
#include "link/link.h"

namespace scc::test {

// At line time t ms: the ticks whose periods end then (link, acknowledge and
// answer), in the order the timers fire.
inline void tickLinkAt(Link &link, int t)
{
    if (t % Link::kLinkTickMs == 0)
        link.linkTick();
    if (t % Link::kAckTickMs == 0)
        link.ackTick();
    if (t % Link::kAnswerTickMs == 0)
        link.ansTick();
}

}  // namespace scc::test
