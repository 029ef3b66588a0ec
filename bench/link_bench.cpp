// Figures of the link: how fast the reception loop consumes a received stream,
// and how many packets leave per link tick against a camera that answers at once.
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "core/interfaces.h"
#include "core/store.h"
#include "link/frame.h"
#include "link/link.h"

using namespace scc;

namespace {

class QuietNotifier final : public Notifier {
public:
    int count = 0;
    void message(Icon, const std::string &, const std::string &) override { ++count; }
};

// Hands over a prepared stream in one read; counts what the link writes.
class StreamPort final : public SerialPort {
public:
    Bytes incoming;
    std::size_t writes = 0;
    bool isOpen() const override { return true; }
    std::size_t bytesWaiting() override { return incoming.size(); }
    Bytes readAll() override { return std::exchange(incoming, {}); }
    void write(const Bytes &) override { ++writes; }
    bool setSpeed(int) override { return true; }
    std::string name() const override { return "stream"; }
};

// A camera that acknowledges every packet at once and answers it with a reply.
class AnsweringCamera final : public SerialPort {
public:
    Bytes incoming;
    std::size_t packets = 0;
    bool isOpen() const override { return true; }
    std::size_t bytesWaiting() override { return incoming.size(); }
    Bytes readAll() override { return std::exchange(incoming, {}); }
    void write(const Bytes &bytes) override
    {
        if (bytes.size() == 1)
            return;  // the PC's own ACK or NAK of a reply
        ++packets;
        const Bytes answer{ACK, STX, 0x03, 0x22, 0x08, 0x01, 0xD1, 0xFF};
        incoming.insert(incoming.end(), answer.begin(), answer.end());
    }
    bool setSpeed(int) override { return true; }
    std::string name() const override { return "camera"; }
};

void appendFrame(Bytes &out, std::mt19937 &rng, bool corrupt)
{
    const int n = static_cast<int>(rng() % 8) + 1;
    unsigned sum = static_cast<unsigned>(n);
    out.push_back(STX);
    out.push_back(static_cast<std::uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<std::uint8_t>(rng());
        out.push_back(b);
        sum += b;
    }
    unsigned c = 0xFFFFu - (sum & 0xFFFFu);
    if (corrupt)
        c ^= 0x0100u;
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
}

// Frames (one in ten corrupted), ACKs, NAKs and garbage bytes; garbage never
// holds an 02, so every frame is cut where it was put.
Bytes mixedStream(std::size_t size, long &frames)
{
    std::mt19937 rng(12345);
    Bytes out;
    out.reserve(size + 16);
    frames = 0;
    while (out.size() < size) {
        const unsigned kind = rng() % 10;
        if (kind < 5) {
            appendFrame(out, rng, rng() % 10 == 0);
            ++frames;
        } else if (kind < 7) {
            out.push_back(ACK);
        } else if (kind < 8) {
            out.push_back(NAK);
        } else {
            auto b = static_cast<std::uint8_t>(rng());
            out.push_back(b == STX ? 0x00 : b);
        }
    }
    return out;
}

void receptionThroughput()
{
    constexpr std::size_t kSize = 16u << 20;  // 16 MiB
    long frames = 0;
    const Bytes stream = mixedStream(kSize, frames);

    for (const bool monitored : {false, true}) {
        auto st = makeStore();
        st->CamNo = 1;
        QuietNotifier ui;
        Link link(*st, ui);
        StreamPort port;
        link.setPort(&port);
        // As the main window has it when monitored: the read is formatted.
        struct Counting final : LinkListener {
            long handed = 0;
            bool monitored = false;
            std::string shown;
            void replyReceived(const Bytes &, int) override { ++handed; }
            void bytesRead(const Bytes &bytes) override
            {
                if (monitored)
                    shown = monitorText(bytes);
            }
        } counting;
        counting.monitored = monitored;
        long &handed = counting.handed;
        link.subscribe(&counting);
        link.ackTick();
        link.ansTick();

        port.incoming = stream;
        const auto t0 = std::chrono::steady_clock::now();
        link.linkTick();
        const auto t1 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        std::printf("reception%s: %.1f MiB in one tick, %ld frames (%ld good), "
                    "%zu answers written, %.3f s, %.1f MB/s\n",
                    monitored ? " with receive monitor" : "",
                    static_cast<double>(stream.size()) / (1u << 20), frames, handed, port.writes,
                    seconds, static_cast<double>(stream.size()) / seconds / 1e6);
        if (!link.RecBuff().empty())
            std::printf("  %zu bytes left in the receive buffer\n", link.RecBuff().size());
    }
}

void packetsPerTick()
{
    auto st = makeStore();
    st->CamNo = 1;
    QuietNotifier ui;
    Link link(*st, ui);
    AnsweringCamera camera;
    link.setPort(&camera);
    link.ackTick();
    link.ansTick();

    constexpr int kPackets = 200;
    for (int i = 0; i < kPackets; ++i)
        SendCmd(*st, link, ui, "2308");

    int ticks = 0;
    std::size_t most = 0;
    while (camera.packets < static_cast<std::size_t>(kPackets) && ticks < 10 * kPackets) {
        const std::size_t before = camera.packets;
        link.linkTick();
        ++ticks;
        if (camera.packets - before > most)
            most = camera.packets - before;
    }
    std::printf("handshake mode, answering camera: %zu packets in %d link ticks, "
                "at most %zu per tick, %.2f per tick\n",
                camera.packets, ticks, most, static_cast<double>(camera.packets) / ticks);
    std::printf("packets per link tick: %zu\n", most);
    if (ui.count != 0)
        std::printf("  %d messages were shown\n", ui.count);
}

}  // namespace

int main()
{
    receptionThroughput();
    packetsPerTick();
    return 0;
}
