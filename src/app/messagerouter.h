#pragma once
// The station's one Notifier: where every message of the program goes that
// the program's own route (a remote command's mistakes, its answer and the
// status line) did not take. With a window, a box in it (the window is the
// router's MessageView); without a window, one line on standard error and the
// listener (the remote clients' "* message" events). A question takes the
// answer OK gives wherever no person is asked.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/interfaces.h"

namespace scc {

// The window's boxes.
class MessageView {
public:
    virtual ~MessageView() = default;
    // A modal box with OK and, when alternative is set, a second button whose
    // caption it gives; true when the operator chose that one.
    virtual bool showBox(Icon icon, const std::string &text, const std::string &detail,
                         const std::function<std::string()> &alternative) = 0;
    // A box that does not hold the program.
    virtual void showNotice(Icon icon, const std::string &text, const std::string &detail) = 0;
    // A modal box with the choices as its buttons; the index of the one chosen.
    // A view without such boxes shows the plain box and takes `proposed`.
    virtual int showChoice(Icon icon, const std::string &text, const std::string &detail,
                           const std::vector<std::string> &choices, int proposed, int escape)
    {
        (void)choices;
        (void)escape;
        showBox(icon, text, detail, {});
        return proposed;
    }
};

class MessageRouter : public Notifier {
public:
    using Handler = std::function<void(const std::string &text, const std::string &detail)>;

    // windowed: a window will show the messages; those told before it is there
    // are held and shown once it is (their questions take OK's answer). Not
    // windowed: each message is a line on log (none: no line).
    explicit MessageRouter(bool windowed, std::FILE *log = stderr);

    // The window that shows the boxes, and the held messages; nullptr: none.
    virtual void setView(MessageView *view);
    // Told each message that no box shows and no command took, after its log line.
    void setListener(Handler handler) { listener_ = std::move(handler); }

    using Notifier::message;
    void message(Icon icon, const std::string &text, const std::string &detail) override;
    bool ask(Icon icon, const std::string &text, const std::string &detail,
             const std::string &alternative) override;
    bool askLive(Icon icon, const std::string &text, const std::string &detail,
                 const std::function<std::string()> &alternative) override;
    void notice(Icon icon, const std::string &text, const std::string &detail) override;
    int choose(Icon icon, const std::string &text, const std::string &detail,
               const std::vector<std::string> &choices, int proposed, int escape) override;

    bool windowed() const { return windowed_; }
    // True while a window shows the boxes.
    bool showsBoxes() const { return view_ != nullptr; }

    // "studiocam: TEXT: DETAIL" on one line (the detail's line breaks become blanks).
    static std::string logLine(const std::string &text, const std::string &detail);

protected:
    // Every message, before it is routed (a test's recording double looks here).
    virtual void told(Icon icon, const std::string &text, const std::string &detail)
    {
        (void)icon;
        (void)text;
        (void)detail;
    }

private:
    // True when the message went to the log (no box).
    bool elsewhere(Icon icon, const std::string &text, const std::string &detail);

    struct Held {
        Icon icon;
        std::string text;
        std::string detail;
    };
    bool windowed_;
    std::FILE *log_;
    MessageView *view_ = nullptr;
    std::vector<Held> held_;
    Handler listener_;
};

}  // namespace scc
