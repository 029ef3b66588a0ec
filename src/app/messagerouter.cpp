#include "app/messagerouter.h"

namespace scc {

MessageRouter::MessageRouter(bool windowed, std::FILE *log) : windowed_(windowed), log_(log) {}

void MessageRouter::setView(MessageView *view)
{
    view_ = view;
    if (!view_)
        return;
    std::vector<Held> held;
    held.swap(held_);
    for (const Held &m : held)
        view_->showBox(m.icon, m.text, m.detail, {});
}

std::string MessageRouter::logLine(const std::string &text, const std::string &detail)
{
    std::string line = "studiocam: " + text;
    if (!detail.empty())
        line += ": " + detail;
    for (char &c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    return line + "\n";
}

bool MessageRouter::elsewhere(Icon icon, const std::string &text, const std::string &detail)
{
    if (view_)
        return false;
    if (windowed_) {
        held_.push_back({icon, text, detail});
        return true;
    }
    if (log_) {
        std::fputs(logLine(text, detail).c_str(), log_);
        std::fflush(log_);
    }
    if (listener_)
        listener_(text, detail);
    return true;
}

void MessageRouter::message(Icon icon, const std::string &text, const std::string &detail)
{
    told(icon, text, detail);
    if (!elsewhere(icon, text, detail))
        view_->showBox(icon, text, detail, {});
}

bool MessageRouter::ask(Icon icon, const std::string &text, const std::string &detail,
                        const std::string &alternative)
{
    if (alternative.empty())
        return askLive(icon, text, detail, {});
    return askLive(icon, text, detail, [&alternative] { return alternative; });
}

bool MessageRouter::askLive(Icon icon, const std::string &text, const std::string &detail,
                            const std::function<std::string()> &alternative)
{
    told(icon, text, detail);
    // Nobody to ask: OK's answer.
    if (elsewhere(icon, text, detail))
        return false;
    return view_->showBox(icon, text, detail, alternative);
}

int MessageRouter::choose(Icon icon, const std::string &text, const std::string &detail,
                          const std::vector<std::string> &choices, int proposed, int escape)
{
    told(icon, text, detail);
    // Nobody to ask: the proposed answer, which is put so that it loses nothing.
    if (elsewhere(icon, text, detail))
        return proposed;
    return view_->showChoice(icon, text, detail, choices, proposed, escape);
}

void MessageRouter::notice(Icon icon, const std::string &text, const std::string &detail)
{
    told(icon, text, detail);
    if (!elsewhere(icon, text, detail))
        view_->showNotice(icon, text, detail);
}

}  // namespace scc
