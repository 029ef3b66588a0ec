#include "remote/backlog.h"

#include <algorithm>

namespace scc {

int RemoteBacklog::packetMs(std::size_t bytes, int baud, bool fast, int gapMs)
{
    // Ten bits a byte; the acknowledge is one byte more.
    const long ms = (static_cast<long>(bytes) + 1) * 10 * 1000 / std::max(baud, 1);
    if (fast)
        return static_cast<int>(std::max(1L, ms + gapMs));
    const long ticks = std::max(1L, (ms + kTickMs - 1) / kTickMs);
    return static_cast<int>(ticks * kTickMs);
}

bool RemoteBacklog::holds(RemoteLoad load) const
{
    return link_.SendCnt() > Link::kQueueSize / 2 || full() ||
           (load == RemoteLoad::Bulk && bulkWaiting());
}

void RemoteBacklog::begin(const std::string &client)
{
    mark_ = link_.appendedPackets();
    client_ = client;
}

void RemoteBacklog::end(bool bulk)
{
    const long to = link_.appendedPackets();
    if (to > mark_)
        runs_.push_back(Run{mark_, to, bulk, client_});
}

// The run of the packet that left last is kept: the link may still tell
// something about it (its reply never came).
void RemoteBacklog::forgetSent() const
{
    const long gone = left();
    while (!runs_.empty() && runs_.front().to < gone)
        runs_.pop_front();
}

const std::string *RemoteBacklog::queuedBy(long n) const
{
    forgetSent();
    for (const Run &run : runs_)
        if (n >= run.from && n < run.to)
            return &run.client;
    return nullptr;
}

int RemoteBacklog::lineMs() const
{
    forgetSent();
    const long gone = left();
    const int baud = st_.CommSpeed == "19200" ? 19200 : 9600;
    const bool fast = link_.fastLink() && link_.handshakeMode();
    long ms = 0;
    for (const Run &run : runs_)
        for (long p = std::max(run.from, gone); p < run.to && ms < kLimitMs * 100; ++p)
            ms += packetMs(link_.SendBuff(static_cast<int>(p - gone + 1)).size(), baud, fast,
                           link_.fastGap());
    return static_cast<int>(std::min<long>(ms, kLimitMs * 100));
}

bool RemoteBacklog::bulkWaiting() const
{
    forgetSent();
    const long gone = left();
    return std::any_of(runs_.begin(), runs_.end(),
                       [gone](const Run &r) { return r.bulk && r.to > gone; });
}

}  // namespace scc
