#pragma once
// The link monitor's record: every write and read on the line, one line each
// (a frame is one line), time-stamped, with its direction and bytes in hex, and
// the link's counters. Its history is bounded. It sees the line only while it is
// subscribed to the link (while its window is open), so a closed monitor costs
// nothing.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "link/link.h"

namespace scc {

class LinkMonitor final : public LinkListener {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::size_t kDefaultLines = 10000;

    explicit LinkMonitor(const Link &link, std::size_t maxLines = kDefaultLines);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    void linkEvent(const LinkEvent &event) override;
    // A line of the program's own between the line's events ("remote
    // 127.0.0.1:40312: ERR No Camera ID"); recorded whether or not the link is
    // watched, as it is rare.
    void note(const std::string &text);

    // While paused nothing is recorded; on resume one line says how much was
    // missed. The counters run on.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Empties the history and starts the counters again from 0.
    void clear();

    // The lines kept, oldest first.
    const std::deque<std::string> &lines() const { return lines_; }
    // Lines recorded since the last clear, kept or not: a viewer that has shown
    // n of them appends the last recorded() - n of lines().
    std::uint64_t recorded() const { return recorded_; }
    // Clears so far: a viewer rebuilds when this changes.
    std::uint64_t clears() const { return clears_; }

    // The link's counters since the last clear.
    Link::Counters counters() const;
    // The counters and the packets waiting, as one line.
    std::string countersText() const;
    // Everything kept, with the counters, as text for the clipboard or a file.
    std::string text() const;

private:
    void add(const char *direction, const Bytes &bytes, const std::string &note);

    const Link &link_;
    std::size_t maxLines_;
    Clock clock_;
    std::deque<std::string> lines_;
    std::uint64_t recorded_ = 0;
    std::uint64_t clears_ = 0;
    long missed_ = 0;  // events while paused
    bool paused_ = false;
    Link::Counters base_;  // the link's counters at the last clear
};

}  // namespace scc
