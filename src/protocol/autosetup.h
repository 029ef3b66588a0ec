#pragma once
// Automatic white and black set-up: the AUTO buttons send the start command and
// open the "Auto Message" window; the camera's auto reply (40) puts the result
// into it; the window's own 500 ms timer hides it again after a few ticks.
#include <functional>
#include <string>

#include "core/interfaces.h"
#include "core/store.h"
#include "protocol/registermap.h"

namespace scc {

// Result text of an auto reply's result code ("01" gives "OK : COLOR TEMP.=3200K";
// an unlisted code "NG : ????").
std::string autoResultText(const std::string &result);
// True for the three OK result codes 00, 01, 02.
bool autoResultOk(const std::string &result);
// True for the kinds whose result is shown: 00, 10, 20, 30, 31, 32.
bool autoKindShown(const std::string &kind);

// What the auto set-up logic changes on its window.
class AutoMessageView {
public:
    virtual ~AutoMessageView() = default;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void setLabel1(const std::string &text) = 0;  // name of the set-up
    virtual void setLabel2(const std::string &text) = 0;  // state or result
    virtual void setTimerEnabled(bool on) = 0;            // the window's Timer1
};

// The period of the auto message window's Timer1, which counts a result down.
constexpr int kAutoMessageMs = 500;

class AutoMessage {
public:
    AutoMessage(Store &st, CommandSink &out) : st_(st), out_(out) {}
    void setView(AutoMessageView *view) { view_ = view; }
    // Told of each result of an auto white (white true) or black set-up, with
    // its text as the window shows it ("OK : COLOR TEMP.=3200K").
    using ResultHandler = std::function<void(bool white, const std::string &text)>;
    void setResultHandler(ResultHandler handler) { result_ = std::move(handler); }

    // The AUTO group's buttons: WHITE (4010) and BLACK (4020).
    void Command8_Click() { start(kAutoWhite, "AUTO WHITE"); }
    void Command7_Click() { start(kAutoBlack, "AUTO BLACK"); }
    // An auto reply: kind D2, result D3.
    void RecAuto(const std::string &kind, const std::string &result);
    // A tick of the window's timer.
    void Timer1_Timer();

private:
    void start(Byte kind, const char *title);

    Store &st_;
    CommandSink &out_;
    AutoMessageView *view_ = nullptr;
    ResultHandler result_;
};

}  // namespace scc
