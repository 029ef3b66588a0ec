#pragma once
// A serial line and message boxes that the tests drive by hand.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/interfaces.h"

namespace scc::test {

// Bytes put into `incoming` are what the cameras have sent; every write is kept.
class FakePort final : public SerialPort {
public:
    Bytes incoming;
    std::vector<Bytes> writes;
    int reads = 0;
    // Runs inside bytesWaiting(), before it answers (a port failing while asked).
    std::function<void()> onPoll;

    bool isOpen() const override { return true; }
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
    bool setSpeed(int) override { return true; }
    std::string name() const override { return "fake"; }

    void feed(const Bytes &bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
};

// Records every message; `whileOpen` runs while the box would be open, the way
// a nested event loop could run other handlers.
class FakeNotifier final : public Notifier {
public:
    std::vector<std::pair<Icon, std::string>> messages;
    std::function<void(const std::string &)> whileOpen;

    using Notifier::message;
    std::vector<std::string> details;       // the informative text of each message
    std::vector<std::string> alternatives;  // the second button of each box, "" for none
    std::vector<bool> waited;               // false for a box that does not wait (notice)
    bool answer = false;                    // what ask() answers: true picks the alternative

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
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto &m : messages)
            out.push_back(m.second);
        return out;
    }

private:
    void record(Icon icon, const std::string &text, const std::string &detail,
                const std::string &alternative, bool waits)
    {
        messages.emplace_back(icon, text);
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

} // namespace scc::test
