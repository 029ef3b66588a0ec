#pragma once
// A link listener for tests: each call goes to the function set for it (any may
// stay empty), and it subscribes itself to the link it is given while it lives.
#include <functional>

#include "link/link.h"

namespace scc::test {

struct LinkCalls final : LinkListener {
    explicit LinkCalls(Link &on) : link(on) { link.subscribe(this); }
    ~LinkCalls() override { link.unsubscribe(this); }
    LinkCalls(const LinkCalls &) = delete;
    LinkCalls &operator=(const LinkCalls &) = delete;

    Link &link;
    std::function<void(const Bytes &, int)> reply;
    std::function<void(const Bytes &, int)> rejected;
    std::function<void(const Bytes &, int, bool)> sent;
    std::function<void(const Bytes &, int)> givenUp;
    std::function<void()> lost;
    std::function<void(const Bytes &)> written;
    std::function<void(const Bytes &)> read;
    std::function<void(Link::BulkKind, int)> bulkEnd;
    std::function<void(std::chrono::microseconds)> wake;

    void replyReceived(const Bytes &frame, int length) override
    {
        if (reply)
            reply(frame, length);
    }
    void replyRejected(const Bytes &frame, int length) override
    {
        if (rejected)
            rejected(frame, length);
    }
    void packetSent(const Bytes &packet, int camera, bool repeated) override
    {
        if (sent)
            sent(packet, camera, repeated);
    }
    void packetGivenUp(const Bytes &packet, int camera) override
    {
        if (givenUp)
            givenUp(packet, camera);
    }
    void answerLost() override
    {
        if (lost)
            lost();
    }
    void bytesWritten(const Bytes &bytes) override
    {
        if (written)
            written(bytes);
    }
    void bytesRead(const Bytes &bytes) override
    {
        if (read)
            read(bytes);
    }
    void bulkEnded(Link::BulkKind kind, int camera) override
    {
        if (bulkEnd)
            bulkEnd(kind, camera);
    }
    void wakeRequested(std::chrono::microseconds delay) override
    {
        if (wake)
            wake(delay);
    }
};

}  // namespace scc::test
