/*
 * Simulates a serial line with cameras on it, in its own time. Bytes given to write() get arrival
 * times one byte time apart, pass through a packet parser and end in register changes or replies,
 * which read() hands out once their own arrival times have passed. advanceTo() drives this by
 * jumping now_ from one due event to the next, with step() handling one event per call. One reply
 * at a time waits for its acknowledge while the rest queue in replies_. Without a clock sync()
 * does nothing, so time stands still until advanceTo() is called.
 */
#include "simline.h"

#include <algorithm>

#include "link/link.h"

namespace scc {

namespace {
// How long a reply given up for want of an acknowledge may still be answered.
constexpr SimTime kOwedFor = std::chrono::seconds(60);

constexpr std::uint8_t kSOH = 0x01;
constexpr std::uint8_t kSTX = 0x02;
constexpr std::uint8_t kACK = 0x06;
constexpr std::uint8_t kNAK = 0x15;

// Puts the low byte of the value in the upper half of a 16-bit register. Negative values wrap as
// two's complement: -1 becomes 0xFF00.
std::uint16_t level(int value) { return static_cast<std::uint16_t>((value & 0xFF) << 8); }
}  // namespace

// The length, the data bytes and, for an addressed packet, the ID characters plus 2 are added up,
// and the low 16 bits are subtracted from 0xFFFF. For data 23 00 the sum is 2 + 0x23 = 0x25,
// giving 0xFFDA; with the ID "  1" it is 0x25 + 0x71 + 2 = 0x98, giving 0xFF67.
std::uint16_t frameSum(const Bytes &data, const std::string &id)
{
    unsigned sum = static_cast<unsigned>(data.size());
    for (std::uint8_t b : data)
        sum += b;
    if (!id.empty()) {
        for (char ch : id)
            sum += static_cast<std::uint8_t>(ch);
        sum += 2;
    }
    return static_cast<std::uint16_t>(0xFFFFu - (sum & 0xFFFFu));
}

// Lays out start byte, length, data, then the checksum with its low byte first. Data 22 00 04
// becomes 02 03 22 00 04 D6 FF. The length has to fit one byte, so data must not exceed 255 bytes.
Bytes replyFrame(const Bytes &data)
{
    Bytes frame;
    frame.reserve(data.size() + 4);
    frame.push_back(kSTX);
    frame.push_back(static_cast<std::uint8_t>(data.size()));
    frame.insert(frame.end(), data.begin(), data.end());
    const std::uint16_t c = frameSum(data);
    frame.push_back(static_cast<std::uint8_t>(c & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(c >> 8));
    return frame;
}

// ---------------------------------------------------------------------------

SimCamera::SimCamera(std::string id, int number) : id_(std::move(id)) { resetRegisters(number); }

// Aligns the ID to the right in exactly three characters, the number the parser collects after an
// SOH. "1" becomes "  1", and of a longer ID the last three characters count, so "1234" becomes
// "234".
std::string SimCamera::lineId() const
{
    const std::string padded = "   " + id_;
    return padded.substr(padded.size() - 3);
}

// A kind with no stored result reads as 0x00.
std::uint8_t SimCamera::autoResult(int kind) const
{
    const auto it = autoResult_.find(kind & 0xFF);
    return it == autoResult_.end() ? 0x00 : it->second;
}

// Clears every register before setting the ones that start elsewhere, so a reset leaves nothing
// behind from earlier commands. The number varies the levels from camera to camera; anything below
// 1 counts as 1.
void SimCamera::resetRegisters(int number)
{
    std::fill(std::begin(mode_), std::end(mode_), std::uint8_t{0});
    std::fill(std::begin(ext_), std::end(ext_), std::uint8_t{0});
    std::fill(std::begin(analog_), std::end(analog_), std::uint16_t{0});
    std::fill(std::begin(extAnalog_), std::end(extAnalog_), std::uint16_t{0});
    const int n = number < 1 ? 1 : number;

    // Main panel: bars off, detail on, shutter off, white balance MEMORY, iris
    // AUTO, monitor ENCR, filter 3200K, gain LOW at 0 dB with MID 9 dB and HIGH
    // 18 dB in the schemes that step them.
    mode_[0x00] = 0x00;
    mode_[0x01] = 0x00;
    mode_[0x02] = 0x00;
    mode_[0x04] = 0x04 | 0x02;
    mode_[0x05] = 0x00;
    mode_[0x08] = 0x00;
    mode_[0x0F] = 0x10;
    ext_[0x06] = 9;
    ext_[0x07] = 18;
    ext_[0x12] = 0x00;
    ext_[0x13] = 0x00;

    // Levels: close to the middle, a little different on every camera, as a line
    // of cameras that has been matched by eye.
    analog_[0x2B] = level(n % 3 - 1);        // master black
    analog_[0x2E] = level(0x20 + n);         // iris, REMOTE
    analog_[0x39] = level(0x00);             // iris, AUTO (offset)
    analog_[0x2C] = level(0x10);             // detail
    // Camera 1 gets -3, stored as 0xFD00, and camera 4 gets 0.
    analog_[0x18] = level(n - 4);            // red gain
    analog_[0x1A] = level(3 - n / 2);        // blue gain
    analog_[0x21] = level(n % 2 ? 2 : 1);    // red black
    analog_[0x23] = level(n % 2 ? -2 : -1);  // blue black

    // Function menu registers of the sample camera types that do not start at 0.
    mode_[0x11] = 0x01;           // detail source: G+R
    analog_[0x41] = level(0x5A);  // knee point 90
    analog_[0x42] = level(0x10);  // knee slope
    analog_[0x44] = level(0x08);  // detail H/V ratio
    // These two registers take the plain number, without the shift into the high byte that level()
    // does.
    extAnalog_[0x50] = 500;       // sub-carrier phase (16 bit)
    extAnalog_[0x51] = 0;         // horizontal phase (16 bit)
    ext_[0x20] = 0x00;            // variable shutter entry
}

// ---------------------------------------------------------------------------

SimLine::SimLine() { setSpeed(9600); }

SimLine::SimLine(const std::vector<std::string> &ids) : SimLine()
{
    for (const std::string &id : ids)
        addCamera(id);
}

// Cameras are numbered from 1 in the order they are added, which gives each its own starting
// levels. Equal IDs are accepted: a packet to that ID then reaches all of them, and the first one
// answers.
bool SimLine::addCamera(const std::string &id)
{
    if (cameraCount() >= kMaxCameras)
        return false;
    cameras_.emplace_back(id, cameraCount() + 1);
    return true;
}

// Builds a temporary camera to pad the wanted ID by the same rule, so "1" and "  1" find the same
// camera. The first match wins; -1 means none.
int SimLine::findCamera(const std::string &id) const
{
    const std::string wanted = SimCamera(id).lineId();
    for (int i = 0; i < cameraCount(); ++i)
        if (cameras_[static_cast<std::size_t>(i)].lineId() == wanted)
            return i;
    return -1;
}

bool SimLine::setSpeed(int bitsPerSecond)
{
    if (bitsPerSecond <= 0)
        return false;
    speed_ = bitsPerSecond;
    // A byte takes ten bit times: start bit, 8 data bits and stop bit. In nanoseconds that is
    // 10^10 / speed, so 1041666 at 9600 bit/s. Bytes already scheduled keep their arrival times; a
    // new speed counts for those scheduled later.
    byteTime_ = SimTime(10'000'000'000LL / bitsPerSecond);
    return true;
}

// Time moves forward here but not back: a clock behind now_ leaves it as it is. Events passed over
// by the jump are not handled here but by the next advanceTo().
void SimLine::setClock(Clock clock)
{
    clock_ = std::move(clock);
    if (clock_) {
        const SimTime t = clock_();
        if (t > now_)
            now_ = t;
    }
}

void SimLine::sync()
{
    if (clock_)
        advanceTo(clock_());
}

// Finds the earliest moment at which step() has work, or SimTime::max() when there is none. Every
// wait listed here needs a branch in step() that ends it under the same condition; otherwise
// advanceTo() would loop on it without end.
SimTime SimLine::nextInternal() const
{
    SimTime next = SimTime::max();
    if (!in_.empty())
        next = in_.front().time;
    for (const Delayed &d : delayed_)
        next = std::min(next, d.due);
    if (outstanding_)
        next = std::min(next, replyDeadline_);
    if (state_ != State::Hunt)
        next = std::min(next, lastByte_ + packetTimeout_);
    if (prefix_)
        next = std::min(next, prefixTime_ + packetTimeout_);
    return next;
}

// Adds the next byte still on its way to the program. Arrival times in out_ rise, so the first one
// after now_ is the earliest; bytes that have arrived but were not read yet are no event.
SimTime SimLine::nextEvent() const
{
    SimTime next = nextInternal();
    for (const Incoming &o : out_)
        if (o.time > now_) {
            next = std::min(next, o.time);
            break;
        }
    return next;
}

// Gives the arrival time of the last byte on its way, or SimTime::max() when none is.
// LineServer::pump() compares it with nextEvent() to tell whether its wait ends with the end of an
// answer.
SimTime SimLine::answerEnd() const
{
    return !out_.empty() && out_.back().time > now_ ? out_.back().time : SimTime::max();
}

void SimLine::advanceTo(SimTime t)
{
    // Bytes on their way to the program need no handling: read() looks at their
    // arrival times.
    for (SimTime next = nextInternal(); next <= t; next = nextInternal()) {
        // An event may already lie in the past, for instance after setClock(); it is then handled
        // at the present time, as now_ must not run backwards.
        if (next > now_)
            now_ = next;
        step();
    }
    if (t > now_)
        now_ = t;
}

// Handles one due event and returns, because handling it can create or cancel others; advanceTo()
// then asks nextInternal() again. Each branch removes its own cause before it ends.
void SimLine::step()
{
    // Bytes first: a byte that arrives at the moment a wait runs out still counts.
    if (!in_.empty() && in_.front().time <= now_) {
        const std::uint8_t b = in_.front().byte;
        in_.pop_front();
        onByte(b);
        return;
    }
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        if (delayed_[i].due <= now_) {
            // Copied before the erase, which would otherwise destroy the entry while its data is
            // still needed.
            Delayed d = delayed_[i];
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
            queueReply(d.camera, d.data);
            return;
        }
    }
    if (state_ != State::Hunt && lastByte_ + packetTimeout_ <= now_) {
        traceIn(raw_, "incomplete packet, dropped");
        resetParser();
        return;
    }
    // An ACK was held back as a possible packet prefix, but no start byte followed in time.
    if (prefix_ && prefixTime_ + packetTimeout_ <= now_) {
        prefix_ = false;
        traceIn(Bytes{kACK}, "stray ACK");
        return;
    }
    if (outstanding_ && replyDeadline_ <= now_) {
        ++stats_.unanswered;
        if (trace_)
            trace_({Event::Dir::FromCamera, now_, {}, "reply not acknowledged, given up"});
        outstanding_ = false;
        // The program may have received this reply and still answer it late. Noting the time lets
        // payOwed() absorb that answer, which would otherwise be taken for the acknowledge of the
        // next reply. A reply that did not get through is not noted, since no answer to it can be
        // expected.
        if (replyHeard_ && !faults_.silent)
            owed_.push_back(now_);
        sendNextReply();
        return;
    }
}

// Matches an ACK or NAK with the oldest reply given up, and returns true when the answer is
// thereby used up. Entries of 60 seconds or older are dropped first: for a reply given up at 10 s,
// an ACK at 30 s is absorbed, while one at 70 s is treated as a fresh byte.
bool SimLine::payOwed(std::uint8_t answer)
{
    while (!owed_.empty() && owed_.front() + kOwedFor <= now_)
        owed_.pop_front();
    if (owed_.empty())
        return false;
    owed_.pop_front();
    traceIn(Bytes{answer}, std::string(answer == kACK ? "ACK" : "NAK") +
                               ": late answer to a reply given up earlier");
    return true;
}

void SimLine::resetParser()
{
    state_ = State::Hunt;
    raw_.clear();
    pktData_.clear();
    pktId_.clear();
}

void SimLine::write(const Bytes &bytes)
{
    sync();
    if (faults_.silent) {
        // Deaf: an acknowledge among these bytes is lost, so no reply waiting
        // for one, or given up earlier, can be answered any more.
        if (!bytes.empty()) {
            replyHeard_ = false;
            owed_.clear();
        }
        return;
    }
    // in_ holds at most kInputBytes bytes that were not parsed yet; what does not fit is counted
    // as overrun and dropped from the end of the write.
    const std::size_t room = in_.size() < kInputBytes ? kInputBytes - in_.size() : 0;
    const std::size_t taken = std::min(room, bytes.size());
    for (std::size_t k = 0; k < taken; ++k) {
        // A byte starts when the one before it has ended, or now if the line is idle. Three bytes
        // written at once at 9600 bit/s arrive about 1.04, 2.08 and 3.12 ms later.
        rxFree_ = std::max(rxFree_, now_) + byteTime_;
        in_.push_back({rxFree_, bytes[k]});
    }
    if (taken < bytes.size()) {
        stats_.overrun += static_cast<long>(bytes.size() - taken);
        traceIn(Bytes(bytes.begin() + static_cast<long>(taken), bytes.end()),
                "input full, dropped");
    }
}

std::size_t SimLine::available()
{
    sync();
    std::size_t n = 0;
    for (const Incoming &o : out_) {
        if (o.time > now_)
            break;
        ++n;
    }
    return faults_.splitWrites ? std::min<std::size_t>(n, 1) : n;
}

// Takes out the bytes that have arrived and notes whether any belonged to the latest sending of a
// reply. lost() relies on that note, so it has to be called before the next read().
Bytes SimLine::read()
{
    const std::size_t n = available();
    Bytes out;
    out.reserve(n);
    lastReadReply_ = false;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(out_.front().byte);
        lastReadReply_ = lastReadReply_ || out_.front().reply;
        out_.pop_front();
    }
    return out;
}

// Marks the outstanding reply as not received. It stays outstanding until its deadline, but step()
// then records no late answer for it.
void SimLine::lost()
{
    if (lastReadReply_ && outstanding_)
        replyHeard_ = false;
    lastReadReply_ = false;
}

// Parses one byte. A packet runs from Hunt through Length, Data, SumLow and SumHigh back to Hunt;
// an SOH first leads through Id and Start. The time noted here restarts the wait for an incomplete
// packet.
void SimLine::onByte(std::uint8_t b)
{
    lastByte_ = now_;
    switch (state_) {
    case State::Hunt:
        if (b == kACK) {
            // While a reply waits for its acknowledge a 06 is that acknowledge,
            // whatever follows it; only otherwise may it be the prefix of a
            // packet sent with acknowledge checking off. The program answers
            // replies in the order they came, so a reply given up earlier is
            // answered first.
            if (payOwed(b)) {
                // answered the oldest reply given up
            } else if (outstanding_) {
                traceIn(Bytes{b}, "ACK: reply acknowledged");
                outstanding_ = false;
                sendNextReply();
            } else {
                // Of two ACKs in a row the first was no prefix; the second may still be one.
                if (prefix_)
                    traceIn(Bytes{kACK}, "stray ACK");
                prefix_ = true;
                prefixTime_ = now_;
            }
            return;
        }
        if (prefix_ && b != kSOH && b != kSTX) {
            traceIn(Bytes{kACK}, "stray ACK");
            prefix_ = false;
        }
        if (b == kNAK) {
            if (payOwed(b)) {
                // the reply is gone: nothing to send again
            } else if (!outstanding_) {
                traceIn(Bytes{b}, "stray NAK");
            } else if (repeats_ < maxRepeats_) {
                // The first sending is not counted as a repeat, so with maxRepeats_ at 2 a reply
                // goes out up to three times, and the third NAK gives it up.
                traceIn(Bytes{b}, "NAK: reply sent again");
                ++repeats_;
                ++stats_.repeats;
                transmitReply();
            } else {
                traceIn(Bytes{b},
                        "NAK: reply given up after " + std::to_string(repeats_) + " repeats");
                ++stats_.unanswered;
                outstanding_ = false;
                sendNextReply();
            }
            return;
        }
        if (b == kSOH || b == kSTX) {
            raw_.clear();
            pktPrefix_ = prefix_;
            if (prefix_)
                raw_.push_back(kACK);
            prefix_ = false;
            raw_.push_back(b);
            pktAddressed_ = b == kSOH;
            pktId_.clear();
            pktData_.clear();
            state_ = pktAddressed_ ? State::Id : State::Length;
            return;
        }
        traceIn(Bytes{b}, "stray byte");
        return;
    case State::Id:
        raw_.push_back(b);
        pktId_ += static_cast<char>(b);
        if (pktId_.size() == 3)
            state_ = State::Start;
        return;
    case State::Start:
        if (b == kSTX) {
            raw_.push_back(b);
            state_ = State::Length;
            return;
        }
        traceIn(raw_, "address without start byte, dropped");
        resetParser();
        // The byte that broke the packet may itself start a new one, so it is parsed again from
        // Hunt. The reset above must come first, or this call would land in Start again.
        onByte(b);
        return;
    case State::Length:
        raw_.push_back(b);
        pktLength_ = b;
        // With length 0 the Data state is skipped: it compares sizes after adding a byte and would
        // not stop at zero.
        state_ = b == 0 ? State::SumLow : State::Data;
        return;
    case State::Data:
        raw_.push_back(b);
        pktData_.push_back(b);
        if (pktData_.size() == pktLength_)
            state_ = State::SumLow;
        return;
    case State::SumLow:
        raw_.push_back(b);
        pktSumLow_ = b;
        state_ = State::SumHigh;
        return;
    case State::SumHigh:
        raw_.push_back(b);
        state_ = State::Hunt;
        {
            const std::uint16_t received = static_cast<std::uint16_t>(pktSumLow_ | (b << 8));
            const std::uint16_t expected =
                frameSum(pktData_, pktAddressed_ ? pktId_ : std::string());
            ++stats_.packets;
            // Remembered beyond this packet, because setTally() uses it to decide whether the
            // program wants reports.
            lastPrefixed_ = pktPrefix_;
            if (received != expected) {
                ++stats_.badChecksums;
                // The camera the address names (the first one when there is
                // none) tells the program with NAK.
                std::vector<int> targets;
                if (pktAddressed_) {
                    for (int i = 0; i < cameraCount(); ++i)
                        if (cameras_[static_cast<std::size_t>(i)].lineId() == pktId_)
                            targets.push_back(i);
                } else if (cameraCount() > 0) {
                    targets.push_back(0);
                }
                if (targets.empty()) {
                    traceIn(raw_, "bad checksum, for ID '" + pktId_ + "': no such camera");
                } else if (pktPrefix_) {
                    traceIn(raw_, "bad checksum (acknowledge off: no NAK)");
                } else {
                    traceIn(raw_, "bad checksum");
                    ++stats_.naks;
                    // One NAK goes out however many cameras share the ID.
                    transmit(Bytes{kNAK}, "NAK: bad checksum");
                }
            } else {
                onPacket();
            }
            // Cleared only now, as the traces and onPacket() above still read both buffers.
            raw_.clear();
            pktData_.clear();
        }
        return;
    }
}

void SimLine::onPacket()
{
    std::vector<int> targets;
    for (int i = 0; i < cameraCount(); ++i)
        if (!pktAddressed_ || cameras_[static_cast<std::size_t>(i)].lineId() == pktId_)
            targets.push_back(i);

    std::string what = describe(pktData_);
    what += pktAddressed_ ? ", to ID '" + pktId_ + "'" : ", to all";
    if (pktPrefix_)
        what += ", acknowledge off";
    if (targets.empty()) {
        traceIn(raw_, what + ": no such camera");
        return;
    }
    traceIn(raw_, what);

    if (pktPrefix_) {
        // The cameras carry out the command but send neither ACK nor reply, so a read request has
        // no effect here.
        for (int t : targets)
            act(t, pktData_, false);
        return;
    }
    // Returns before any camera acts, so a refused packet changes no register. A withheld ACK
    // below differs: the cameras still act and reply.
    if (faults_.nak.enabled() && fires(faults_.nak, nakCount_)) {
        ++stats_.naks;
        transmit(Bytes{kNAK}, "NAK (injected fault)");
        return;
    }
    if (faults_.withholdAck.enabled() && fires(faults_.withholdAck, withholdCount_)) {
        if (trace_)
            trace_({Event::Dir::FromCamera, now_, {}, "ACK withheld (injected fault)"});
    } else {
        ++stats_.acks;
        // Has to be queued before the cameras act, since transmit() sends in call order and the
        // ACK belongs in front of the reply.
        transmit(Bytes{kACK}, "ACK");
    }
    // Every camera addressed acts; only the first one answers.
    for (std::size_t k = 0; k < targets.size(); ++k)
        act(targets[k], pktData_, k == 0);
}

// Carries out one command on one camera. Commands too short for their kind are ignored, although
// the ACK has already gone out. With answer false, registers still change but nothing is sent
// back.
void SimLine::act(int index, const Bytes &data, bool answer)
{
    if (data.empty())
        return;
    SimCamera &cam = cameras_[static_cast<std::size_t>(index)];
    const std::uint8_t cmd = data[0];
    const int reg = data.size() >= 2 ? data[1] : 0;
    switch (cmd) {
    case 0x20:
    case 0x28: {
        if (data.size() < 3)
            return;
        // The data bits land where the mask is 0; a command without a mask byte
        // sets the whole register.
        const std::uint8_t mask = data.size() >= 4 ? data[3] : 0x00;
        const std::uint8_t old = cmd == 0x20 ? cam.mode(reg) : cam.extMode(reg);
        // Mask bits set to 1 keep the old value. With old 0xA0, mask 0xF0 and data 0x35 the result
        // is 0xA0 | 0x05 = 0xA5.
        const auto value = static_cast<std::uint8_t>((old & mask) | (data[2] & ~mask));
        if (cmd == 0x28) {
            cam.setExtMode(reg, value);
            return;
        }
        cam.setMode(reg, value);
        // Reacts to bit 0 going from 0 to 1, so writing 1 again does not move the wheel until a 0
        // has been written. With four positions, 3 is followed by 0.
        if (reg == 0x14 && !(old & 0x01) && (value & 0x01)) {
            // Filter step pulse: the wheel moves on to its next position.
            int pos = (cam.mode(0x00) & 0x07) + 1;
            if (pos >= cam.filterPositions())
                pos = 0;
            cam.setMode(0x00, static_cast<std::uint8_t>((cam.mode(0x00) & 0xF8) | pos));
            if (answer)
                queueReply(index, {0x22, 0x00, cam.mode(0x00)});
        }
        return;
    }
    case 0x30:
    case 0x38: {
        if (data.size() < 3)
            return;
        // High byte first; a command without a low byte sets it to 0, so 30 2B 01 stores 0x0100.
        const auto value =
            static_cast<std::uint16_t>((data[2] << 8) | (data.size() >= 4 ? data[3] : 0));
        if (cmd == 0x30)
            cam.setAnalog(reg, value);
        else
            cam.setExtAnalog(reg, value);
        return;
    }
    case 0x23:
    case 0x2B:
        // The reply code is one below the request: 23 is answered with 22, 2B with 2A, and
        // likewise 33 and 3B below.
        if (data.size() >= 2 && answer)
            queueReply(index, {static_cast<std::uint8_t>(cmd - 1), static_cast<std::uint8_t>(reg),
                               cmd == 0x23 ? cam.mode(reg) : cam.extMode(reg)});
        return;
    case 0x33:
    case 0x3B:
        if (data.size() >= 2 && answer) {
            const std::uint16_t v = cmd == 0x33 ? cam.analog(reg) : cam.extAnalog(reg);
            queueReply(index,
                       {static_cast<std::uint8_t>(cmd - 1), static_cast<std::uint8_t>(reg),
                        static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)});
        }
        return;
    case 0x40:
        // The result is looked up now and sent after autoDelay_, so changing it in the meantime
        // does not affect this answer.
        if (data.size() >= 2 && answer)
            delayed_.push_back({now_ + autoDelay_,
                                index,
                                {0x40, static_cast<std::uint8_t>(reg), cam.autoResult(reg)}});
        return;
    default: return;  // acknowledged, nothing to do
    }
}

// Sets bit 0 of register 0x03 and keeps the others. The report is queued even when the bit already
// had that value.
void SimLine::setTally(int index, bool on)
{
    sync();
    SimCamera &cam = camera(index);
    cam.setMode(0x03, static_cast<std::uint8_t>((cam.mode(0x03) & 0xFE) | (on ? 1 : 0)));
    // With acknowledge checking off the program reads nothing and acknowledges
    // nothing: the camera keeps its report to itself.
    if (!lastPrefixed_)
        queueReply(index, {0x22, 0x03, cam.mode(0x03)});
}

void SimLine::queueReply(int index, Bytes data)
{
    replies_.push_back({index, std::move(data)});
    sendNextReply();
}

// Starts the next waiting reply unless one is outstanding. On a silent line the loop empties the
// whole queue, as nothing would ever come to release it.
void SimLine::sendNextReply()
{
    while (!outstanding_ && !replies_.empty()) {
        current_ = std::move(replies_.front());
        replies_.pop_front();
        if (faults_.silent) {
            // Never on the line: nothing waits for its acknowledge.
            if (trace_)
                trace_({Event::Dir::FromCamera,
                        now_,
                        {},
                        describe(current_.data) + " not sent: the line is silent"});
            continue;
        }
        outstanding_ = true;
        replyHeard_ = true;
        repeats_ = 0;
        transmitReply();
    }
}

// Used for the first sending and for repeats, so the fault rules and the reply count advance with
// every sending.
void SimLine::transmitReply()
{
    Bytes frame = replyFrame(current_.data);
    std::string what =
        describe(current_.data) + " from camera " + std::to_string(current_.camera + 1);
    if (repeats_ > 0)
        what += " (again)";
    if (faults_.corrupt.enabled() && fires(faults_.corrupt, corruptCount_)) {
        // Changes the low checksum byte of this copy; current_ stays intact, so a repeat can go
        // out correct.
        frame[frame.size() - 2] ^= 0xA5;
        what += " (checksum corrupted, injected fault)";
    }
    if (faults_.junk.enabled() && fires(faults_.junk, junkCount_))
        transmit(Bytes{0x00, 0xFF, 0x13, 0x7F, 0x11}, "junk before a reply (injected fault)");
    if (faults_.noise.enabled() && fires(faults_.noise, noiseCount_))
        transmit(Bytes{0x02, 0x00, 0x12, 0x34}, "a stray 02 before a reply (injected fault)");
    ++stats_.replies;
    transmit(frame, what, true);
    // The wait starts when the last byte of the reply has arrived, not when it is queued. now_
    // matters when transmit() sent nothing and txFree_ lies in the past.
    replyDeadline_ = std::max(txFree_, now_) + replyWait_;
}

void SimLine::transmit(const Bytes &bytes, const std::string &what, bool reply)
{
    if (faults_.silent || bytes.empty())
        return;
    if (reply)  // the bytes of an earlier sending of it are not this reply's any more
        for (Incoming &o : out_)
            o.reply = false;
    // Sending starts after the turnaround time, or when earlier bytes have left the line if that
    // is later. This keeps the times in out_ rising, which available() and nextEvent() depend on.
    SimTime t = std::max(now_ + turnaround_, txFree_);
    for (std::uint8_t b : bytes) {
        t += byteTime_;
        out_.push_back({t, b, reply});
    }
    txFree_ = t;
    if (trace_)
        trace_({Event::Dir::FromCamera, now_, bytes, what});
}

// Counts the call, then checks all three triggers without stopping at the first. With every = 3
// calls 3, 6 and 9 fire; a pending once is used up even if another trigger fires on the same call.
bool SimLine::fires(FaultRule &rule, long &counter)
{
    ++counter;
    bool fire = false;
    if (rule.once > 0) {
        --rule.once;
        fire = true;
    }
    if (rule.every > 0 && counter % rule.every == 0)
        fire = true;
    if (rule.probability > 0.0) {
        // The raw output of the generator is the same on every platform; the
        // standard distributions are not.
        const double draw = static_cast<double>(rng_()) / 4294967296.0;
        if (draw < rule.probability)
            fire = true;
    }
    return fire;
}

void SimLine::traceIn(const Bytes &bytes, const std::string &what)
{
    if (trace_ && !bytes.empty())
        trace_({Event::Dir::FromProgram, now_, bytes, what});
}

std::string SimLine::describe(const Bytes &data) const
{
    if (data.empty())
        return "empty packet";
    const std::string hex = monitorText(data).substr(1);
    switch (data[0]) {
    case 0x20: return "mode set " + hex;
    case 0x28: return "extended mode set " + hex;
    case 0x30: return "analog set " + hex;
    case 0x38: return "extended analog set " + hex;
    case 0x23:
    case 0x2B:
    case 0x33:
    case 0x3B: return "read request " + hex;
    case 0x22:
    case 0x2A:
    case 0x32:
    case 0x3A: return "reply " + hex;
    // A request has the command and the kind; a third byte makes it the camera's result.
    case 0x40: return data.size() >= 3 ? "auto set-up result " + hex : "auto set-up " + hex;
    default: return "command " + hex;
    }
}

}  // namespace scc
