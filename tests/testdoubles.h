#pragma once
// Test doubles shared by every area: a command sink that keeps every command
// text and a notifier that keeps every message instead of showing it.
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
    std::vector<std::pair<Icon, std::string>> shown;
    void message(Icon icon, const std::string &text) override { shown.emplace_back(icon, text); }
    // How often text was shown.
    int count(const std::string &text) const
    {
        int n = 0;
        for (const auto &m : shown)
            n += m.second == text;
        return n;
    }
};

} // namespace scc::test
