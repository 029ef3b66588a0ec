#pragma once
// Test doubles shared by every area: a command sink that keeps every command
// text and a notifier that keeps every message instead of showing it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"

namespace scc::test {

struct RecordingSink : CommandSink {
    std::vector<std::string> sent;
    void SendCmd(const std::string &hex) override { sent.push_back(hex); }
};

struct RecordingNotifier : Notifier {
    using Notifier::message;
    std::vector<std::pair<Icon, std::string>> shown;
    std::vector<std::string> details;       // the informative text of each message
    std::vector<std::string> alternatives;  // the second button of each ask ("" for a message)
    bool answer = false;                    // what ask() answers: true picks the alternative

    void message(Icon icon, const std::string &text, const std::string &detail) override
    {
        shown.emplace_back(icon, text);
        details.push_back(detail);
        alternatives.emplace_back();
    }
    bool ask(Icon icon, const std::string &text, const std::string &detail,
             const std::string &alternative) override
    {
        shown.emplace_back(icon, text);
        details.push_back(detail);
        alternatives.push_back(alternative);
        return answer;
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

} // namespace scc::test
