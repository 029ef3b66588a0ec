#pragma once
// A serial line with up to eight simulated studio cameras on it.
//
// The line takes the bytes the program writes, cuts command packets out of them
//   [06] [01 id id id] 02 n data... sumLow sumHigh
// and lets the cameras act on them: a good packet is answered with ACK (06), a
// bad checksum with NAK (15); read requests and auto set-ups are answered with
// reply frames (02 n data sumLow sumHigh) that wait for the program's ACK and are
// sent again on its NAK. A packet with the 06 prefix is acted on but neither
// acknowledged nor answered.
//
// Time is the line's own: it moves only when advance()/advanceTo() is called or,
// with a clock set, on every call. Bytes travel at the line speed in both
// directions (10 bits per byte), so replies become readable when they would have
// arrived on a real line.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/interfaces.h"

namespace scc {

using SimTime = std::chrono::nanoseconds;

// When a fault fires. Each occurrence (a packet, a reply sent) is counted; the
// fault fires on every n-th one, with the given chance (drawn from the line's
// seeded generator, so a run is reproducible), and on the next `once` ones.
struct FaultRule {
    int every = 0;
    double probability = 0.0;
    int once = 0;
    bool enabled() const { return every > 0 || probability > 0.0 || once > 0; }
};

struct SimFaults {
    FaultRule nak;             // a good packet is answered with NAK and not acted on
    FaultRule corrupt;         // a reply frame leaves with a wrong checksum
    FaultRule withholdAck;     // a packet is acted on and answered, but its ACK never leaves
    FaultRule junk;            // a reply frame is preceded by bytes that are no frame (no 02)
    FaultRule noise;           // a reply frame is preceded by a lone 02 and a short frame
                               // whose checksum is wrong
    bool silent = false;       // the cameras neither listen nor talk
    bool splitWrites = false;  // what the cameras send is handed out one byte at a time
};

// One camera: its ID and its register memory.
class SimCamera {
public:
    explicit SimCamera(std::string id = {}, int number = 1);

    const std::string &id() const { return id_; }
    void setId(std::string id) { id_ = std::move(id); }
    // The ID as it appears on the line: right-aligned in three characters.
    std::string lineId() const;

    // Mode registers of command 20 and extended mode registers of command 28.
    std::uint8_t mode(int reg) const { return mode_[reg & 0xFF]; }
    void setMode(int reg, std::uint8_t value) { mode_[reg & 0xFF] = value; }
    std::uint8_t extMode(int reg) const { return ext_[reg & 0xFF]; }
    void setExtMode(int reg, std::uint8_t value) { ext_[reg & 0xFF] = value; }
    // 16-bit analog registers of command 30 and of command 38.
    std::uint16_t analog(int reg) const { return analog_[reg & 0xFF]; }
    void setAnalog(int reg, std::uint16_t value) { analog_[reg & 0xFF] = value; }
    std::uint16_t extAnalog(int reg) const { return extAnalog_[reg & 0xFF]; }
    void setExtAnalog(int reg, std::uint16_t value) { extAnalog_[reg & 0xFF] = value; }

    // Positions of the filter that the step pulse (20 14) advances through.
    int filterPositions() const { return filterPositions_; }
    void setFilterPositions(int n) { filterPositions_ = n < 1 ? 1 : (n > 8 ? 8 : n); }

    // Result code of an auto set-up of the kind (10 white, 20 black, ...); 00 "OK".
    std::uint8_t autoResult(int kind) const;
    void setAutoResult(int kind, std::uint8_t code) { autoResult_[kind & 0xFF] = code; }

    bool tally() const { return (mode_[0x03] & 0x01) != 0; }
    bool call() const { return (mode_[0x03] & 0x04) != 0; }

    // Plausible settings of a camera that has just been switched on; number
    // (1..8) varies the levels a little from camera to camera.
    void resetRegisters(int number);

private:
    std::string id_;
    std::uint8_t mode_[256] = {};
    std::uint8_t ext_[256] = {};
    std::uint16_t analog_[256] = {};
    std::uint16_t extAnalog_[256] = {};
    std::map<int, std::uint8_t> autoResult_;
    int filterPositions_ = 3;
};

class SimLine {
public:
    using Clock = std::function<SimTime()>;

    // What crossed the line, for traces: bytes the program sent (a packet, an
    // acknowledge, stray bytes) or bytes the cameras sent, with what they mean.
    struct Event {
        enum class Dir { FromProgram, FromCamera };
        Dir dir;
        SimTime time;
        Bytes bytes;
        std::string what;
    };
    using TraceHandler = std::function<void(const Event &)>;

    struct Stats {
        long packets = 0;  // complete packets seen (any checksum)
        long badChecksums = 0;
        long acks = 0;        // ACKs sent for packets
        long naks = 0;        // NAKs sent (bad checksum or injected)
        long replies = 0;     // reply frames sent, repeats included
        long repeats = 0;     // replies sent again after the program's NAK
        long unanswered = 0;  // replies given up (no acknowledge)
        long overrun = 0;     // bytes of the program dropped: the input was full
    };

    // Bytes of the program that may be on their way to the cameras at once, as
    // in a real port's transmit buffer; a write beyond that loses its excess.
    static constexpr std::size_t kInputBytes = 4096;

    static constexpr int kMaxCameras = 8;

    SimLine();
    // Cameras with these IDs, in line order (at most eight are kept).
    explicit SimLine(const std::vector<std::string> &ids);

    // Time. With a clock every call first moves the line to the clock's time;
    // without one, time moves only here.
    void setClock(Clock clock);
    void advance(std::int64_t ms) { advanceTo(now_ + std::chrono::milliseconds(ms)); }
    void advanceTo(SimTime t);
    SimTime now() const { return now_; }
    // Moves the line to the clock's time (when a clock is set).
    void sync();
    // The next moment at which something happens on the line (a byte becomes
    // readable, a delayed reply is due, a wait runs out); SimTime::max() if none.
    SimTime nextEvent() const;
    // When the last byte the cameras are sending now becomes readable (the
    // end of their answer); SimTime::max() if nothing is on its way.
    SimTime answerEnd() const;

    int cameraCount() const { return static_cast<int>(cameras_.size()); }
    SimCamera &camera(int index) { return cameras_.at(static_cast<std::size_t>(index)); }
    const SimCamera &camera(int index) const
    {
        return cameras_.at(static_cast<std::size_t>(index));
    }
    // Index of the first camera with this ID (compared as on the line), or -1.
    int findCamera(const std::string &id) const;
    bool addCamera(const std::string &id);

    // Line speed in bit/s; every byte takes 10 bit times.
    bool setSpeed(int bitsPerSecond);
    int speed() const { return speed_; }
    SimTime byteTime() const { return byteTime_; }

    // How long the cameras wait after the last byte they received before they
    // answer (default 0.5 ms).
    void setTurnaround(SimTime t) { turnaround_ = t < SimTime::zero() ? SimTime::zero() : t; }
    SimTime turnaround() const { return turnaround_; }

    // How long an auto set-up takes before its result is reported (default 1.5 s).
    void setAutoDelay(std::int64_t ms) { autoDelay_ = std::chrono::milliseconds(ms); }
    // How long a reply waits for the program's acknowledge before it is given up
    // (default 1 s), and how often it is sent again on NAK (default 3). A reply
    // given up may still be answered later (the program had stopped reading for
    // a while): the next ACK or NAK is then taken as its answer, not as that of
    // the reply sent after it.
    void setReplyWait(std::int64_t ms) { replyWait_ = std::chrono::milliseconds(ms); }
    void setMaxRepeats(int n) { maxRepeats_ = n; }
    // A packet left incomplete for this long is dropped (default 100 ms).
    void setPacketTimeout(std::int64_t ms) { packetTimeout_ = std::chrono::milliseconds(ms); }

    SimFaults &faults() { return faults_; }
    void setSeed(std::uint32_t seed) { rng_.seed(seed); }

    // The program writes: the bytes arrive at the cameras at line speed. What
    // does not fit into the input (kInputBytes) is dropped and counted.
    void write(const Bytes &bytes);
    // What the cameras have sent by now: the number of bytes read() would return,
    // and those bytes (one at a time while writes are split).
    std::size_t available();
    Bytes read();
    // What the last read() handed out never reached the program (its terminal
    // took none of it): a reply among it is owed no acknowledge.
    void lost();

    // Switches tally of a camera from outside and reports it (reply 22 03).
    void setTally(int index, bool on);

    void setTrace(TraceHandler handler) { trace_ = std::move(handler); }
    const Stats &stats() const { return stats_; }
    // True while a reply of a camera waits for the program's acknowledge.
    bool replyOutstanding() const { return outstanding_; }

private:
    enum class State { Hunt, Id, Start, Length, Data, SumLow, SumHigh };
    struct Incoming {
        SimTime time;
        std::uint8_t byte;
        bool reply = false;  // a byte of the reply that waits for its acknowledge
    };
    struct Delayed {
        SimTime due;
        int camera;
        Bytes data;
    };

    SimTime nextInternal() const;  // the next event the line itself must handle
    void step();                   // handles the earliest due event
    void onByte(std::uint8_t byte);
    void resetParser();
    void onPacket();
    void act(int index, const Bytes &data, bool answer);
    void queueReply(int index, Bytes data);
    void sendNextReply();
    void transmitReply();
    void transmit(const Bytes &bytes, const std::string &what, bool reply = false);
    bool fires(FaultRule &rule, long &counter);
    void traceIn(const Bytes &bytes, const std::string &what);
    std::string describe(const Bytes &data) const;

    std::vector<SimCamera> cameras_;
    Clock clock_;
    SimTime now_{0};

    int speed_ = 9600;
    SimTime byteTime_;
    SimTime turnaround_ = std::chrono::microseconds(500);
    SimTime autoDelay_ = std::chrono::milliseconds(1500);
    SimTime replyWait_ = std::chrono::milliseconds(1000);
    SimTime packetTimeout_ = std::chrono::milliseconds(100);
    int maxRepeats_ = 3;

    // Program to cameras.
    std::deque<Incoming> in_;
    SimTime rxFree_{0};
    // Cameras to program: each byte with the moment its last bit has arrived.
    std::deque<Incoming> out_;
    SimTime txFree_{0};

    // Packet parser.
    State state_ = State::Hunt;
    bool prefix_ = false;  // a 06 that may be the acknowledge-off prefix
    SimTime prefixTime_{0};
    SimTime lastByte_{0};
    bool pktPrefix_ = false;
    bool pktAddressed_ = false;
    std::string pktId_;
    std::uint8_t pktLength_ = 0;
    Bytes pktData_;
    std::uint8_t pktSumLow_ = 0;
    Bytes raw_;
    bool lastPrefixed_ = false;  // the last packet carried the prefix (acknowledge checking off)

    // Replies: one waits for its acknowledge, the rest queue behind it.
    struct Reply {
        int camera;
        Bytes data;
    };
    std::deque<Reply> replies_;
    bool outstanding_ = false;
    Reply current_{};
    int repeats_ = 0;
    SimTime replyDeadline_{0};
    // The reply waiting for its acknowledge reached the program and the cameras
    // heard all the program wrote since: only then may its acknowledge still
    // come after it is given up. A reply not put on the line (the line silent,
    // the terminal taking none of it), or whose acknowledge fell on deaf ears,
    // is owed nothing.
    bool replyHeard_ = true;
    bool lastReadReply_ = false;  // the last read() handed out bytes of that reply
    // Replies given up for want of an acknowledge that the program may still
    // answer, oldest first: the moments they were given up.
    std::deque<SimTime> owed_;
    bool payOwed(std::uint8_t answer);  // ACK or NAK that answers a reply given up
    std::vector<Delayed> delayed_;

    SimFaults faults_;
    std::mt19937 rng_{1};
    long nakCount_ = 0;
    long corruptCount_ = 0;
    long withholdCount_ = 0;
    long junkCount_ = 0;
    long noiseCount_ = 0;

    TraceHandler trace_;
    Stats stats_;
};

// The checksum of a frame's length and data bytes (plus the address bytes when
// id is not empty): the ones' complement of their 16-bit sum.
std::uint16_t frameSum(const Bytes &data, const std::string &id = {});
// A reply frame: 02 n data sumLow sumHigh.
Bytes replyFrame(const Bytes &data);

}  // namespace scc
