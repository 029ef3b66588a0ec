#pragma once
// The main window's message boxes, as the message router's view: a modal box
// with OK (and a second choice whose caption follows what it would do), a box
// that does not hold the program, a box of choices. Boxes told while the
// window is being built are shown in turn once the event loop runs; none opens
// once the program is ending. A box ends a press held on a control under it.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/messagerouter.h"

class QWidget;

namespace scc {

class PressGuard;

class WindowBoxes final : public MessageView {
public:
    WindowBoxes(QWidget &parent, PressGuard &guard) : parent_(parent), guard_(guard) {}

    // The window is up: boxes told from now on open at once.
    void release() { held_ = false; }
    // The program ends: no box opens any more.
    void close() { closed_ = true; }

    bool showBox(Icon icon, const std::string &text, const std::string &detail,
                 const std::function<std::string()> &alternative) override;
    void showNotice(Icon icon, const std::string &text, const std::string &detail) override;
    int showChoice(Icon icon, const std::string &text, const std::string &detail,
                   const std::vector<std::string> &choices, int proposed, int escape) override;

private:
    void showHeld();

    struct Held {
        Icon icon;
        std::string text;
        std::string detail;
    };
    QWidget &parent_;
    PressGuard &guard_;
    bool held_ = true;
    bool closed_ = false;
    std::deque<Held> waiting_;  // the first is open or about to be
};

}  // namespace scc
