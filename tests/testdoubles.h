#pragma once
// Test doubles shared by every area: a command sink that keeps every command
// text, a notifier that keeps every message instead of showing it, and a serial
// line driven by hand.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"
#include "core/startup.h"

namespace scc::test {

struct RecordingSink : CommandSink {
    std::vector<std::string> sent;
    void SendCmd(const std::string &hex) override { sent.push_back(hex); }
};

// Keeps every message instead of showing it; `whileOpen` runs while a box that
// waits would be open, the way a nested event loop could run other handlers.
struct RecordingNotifier : Notifier {
    using Notifier::message;
    std::vector<std::pair<Icon, std::string>> shown;
    std::vector<std::string> details;       // the informative text of each message
    std::vector<std::string> alternatives;  // the second button of each box, "" for none
    std::vector<bool> waited;               // false for a box that does not wait (notice)
    bool answer = false;                    // what ask() answers: true picks the alternative
    std::function<void(const std::string &)> whileOpen;

    void message(Icon icon, const std::string &text, const std::string &detail) override
    {
        record(icon, text, detail, std::string(), true);
    }
    bool ask(Icon icon, const std::string &text, const std::string &detail,
             const std::string &alternative) override
    {
        record(icon, text, detail, alternative, true);
        return answer;
    }
    void notice(Icon icon, const std::string &text, const std::string &detail) override
    {
        record(icon, text, detail, std::string(), false);
    }
    // What choose() answers for a question's text; unset: the proposed choice.
    std::function<int(const std::string &text)> choice;
    int choose(Icon icon, const std::string &text, const std::string &detail,
               const std::vector<std::string> &choices, int proposed, int) override
    {
        record(icon, text, detail, choices.size() > 1 ? choices[1] : std::string(), true);
        return choice ? choice(text) : proposed;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &m : shown)
            out.push_back(m.second);
        return out;
    }
    // How often text was shown.
    int count(const std::string &text) const
    {
        int n = 0;
        for (const auto &m : shown)
            n += m.second == text;
        return n;
    }

private:
    void record(Icon icon, const std::string &text, const std::string &detail,
                const std::string &alternative, bool waits)
    {
        shown.emplace_back(icon, text);
        details.push_back(detail);
        alternatives.push_back(alternative);
        waited.push_back(waits);
        // A box opened from inside whileOpen is only recorded, so a faulty
        // re-entry shows up as an extra message instead of endless recursion.
        if (waits && whileOpen && !open_) {
            open_ = true;
            whileOpen(text);
            open_ = false;
        }
    }

    bool open_ = false;
};

// What the link settings change in the main window, kept.
class FakeControls final : public MainControls {
public:
    bool ackTimers = true, readAll = true, filterLabel = true, tallyFrame = true, idChecked = false;
    void setAckTimersEnabled(bool on) override { ackTimers = on; }
    void setReadAllEnabled(bool on) override { readAll = on; }
    void setFilterLabelEnabled(bool on) override { filterLabel = on; }
    void setTallyFrameEnabled(bool on) override { tallyFrame = on; }
    void setIdChecked(bool on) override { idChecked = on; }
};

// A serial line that the test drives by hand: bytes put into `incoming` are
// what the cameras have sent; every write is kept.
class FakePort final : public SerialPort {
public:
    Bytes incoming;
    std::vector<Bytes> writes;
    int reads = 0;
    // Runs inside bytesWaiting(), before it answers (a port failing while asked).
    std::function<void()> onPoll;
    bool open = true;  // false: unplugged
    int speed = 0;     // the last speed set

    bool isOpen() const override { return open; }
    std::size_t bytesWaiting() override
    {
        if (onPoll)
            onPoll();
        return incoming.size();
    }
    Bytes readAll() override
    {
        ++reads;
        return std::exchange(incoming, {});
    }
    void write(const Bytes &bytes) override { writes.push_back(bytes); }
    bool setSpeed(int bitsPerSecond) override
    {
        speed = bitsPerSecond;
        return true;
    }
    std::string name() const override { return "fake"; }

    void feed(const Bytes &bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
};

// A reply frame as a camera sends it: STX, length, data, checksum low byte first.
inline Bytes replyFrame(std::initializer_list<std::uint8_t> data)
{
    Bytes p{0x02, static_cast<std::uint8_t>(data.size())};
    unsigned sum = static_cast<unsigned>(data.size());
    for (std::uint8_t b : data) {
        p.push_back(b);
        sum += b;
    }
    const unsigned c = 0xFFFF - (sum & 0xFFFF);
    p.push_back(static_cast<std::uint8_t>(c & 0xFF));
    p.push_back(static_cast<std::uint8_t>(c >> 8));
    return p;
}

// A function list file of the largest camera type the loader takes: every panel
// group, 20 functions of 12 "M" items (registers 00..EF of command 20), so a
// read all asks 17 + 240 = 257 things.
inline std::string largestCameraType(const std::string &code)
{
    std::string out = "[camera type]\nCODE=" + code +
                      "\n[form control]\nGAIN=1\nTALLY=1\nFILTER=1\nMONITOR=1\n"
                      "[function menu]\n";
    int reg = 0;
    for (int f = 1; f <= 20; ++f) {
        out += "F=Function " + std::to_string(f) + "\n";
        for (int i = 1; i <= 12; ++i, ++reg) {
            char item[64];
            std::snprintf(item, sizeof item, "M Item %d=20%02XFE\n+OFF=00\n+ON=01\n", i, reg);
            out += item;
        }
    }
    return out;
}

}  // namespace scc::test
