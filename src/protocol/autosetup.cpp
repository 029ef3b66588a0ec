#include "autosetup.h"

#include "core/numform.h"
#include "protocol/panelbuilders.h"

namespace scc {

namespace {

struct ResultRow {
    const char *code;
    const char *text;
};

// clang-format off
const ResultRow kResults[] = {
    {"00", "OK"},
    {"01", "OK : COLOR TEMP.=3200K"},
    {"02", "OK : COLOR TEMP.=5600K"},
    {"10", "NG : EXECUTED TALLY"},
    {"11", "NG : CHANGE BAR/CAM SW TO CAM"},
    {"12", "NG : CHANGE WHITE BALANCE SW TO MEMORY"},
    {"13", "NG : LOW LIGHT"},
    {"14", "NG : OVER LIGHT"},
    {"15", "NG : COLOR TEMP. IS TOO HIGH"},
    {"16", "NG : COLOR TEMP. IS TOO LOW"},
    {"17", "NG : IRIS IS NOT CLOSED"},
    {"19", "NG : CONTROL LIMIT"},
    {"1A", "NG : FILTER POSITION NG"},
    {"1B", "NG : COLOR TEMP. HIGH CHANGE TO 5600K"},
    {"1C", "NG : COLOR TEMP. LOW CHANGE TO 3200K"},
    {"1D", "NG : TEST ON"},
    {"1E", "NG : BAD COLOR PHASE"},
    {"1F", "NG : LOW COLOR SATURATION"},
    {"20", "NG : LEVEL HIGH"},
    {"21", "NG : LEVEL LOW"},
};
// clang-format on

}  // namespace

std::string autoResultText(const std::string &result)
{
    for (const ResultRow &row : kResults)
        if (result == row.code)
            return row.text;
    return "NG : ????";
}

bool autoResultOk(const std::string &result)
{
    return result == "00" || result == "01" || result == "02";
}

bool autoKindShown(const std::string &kind)
{
    for (const char *k : {"00", "10", "20", "30", "31", "32"})
        if (kind == k)
            return true;
    return false;
}

void AutoMessage::start(Byte kind, const char *title)
{
    SendAuto(out_, hex2(kAutoCommand), hex2(kind));
    if (view_) {
        view_->showWindow();
        view_->setLabel1(title);
        view_->setLabel2("Now doing");
    }
    if (st_.AckCheck == 1) {
        if (view_)
            view_->setTimerEnabled(true);
        st_.AutoTimer = 4;
    } else {
        // The window now waits for this set-up's result: a countdown still
        // running for an earlier result would hide "Now doing" and the new
        // result before the operator has seen them.
        st_.AutoTimer = 0;
    }
}

void AutoMessage::RecAuto(const std::string &kind, const std::string &result)
{
    st_.AutoTimer = 6;
    if (autoKindShown(kind)) {
        if (autoResultOk(result))
            st_.AutoTimer = 3;
        if (view_)
            view_->setLabel2(autoResultText(result));
        const bool white = kind == hex2(kAutoWhite);
        if (result_ && (white || kind == hex2(kAutoBlack)))
            result_(white, autoResultText(result));
    }
    if (view_)
        view_->setTimerEnabled(true);
}

void AutoMessage::Timer1_Timer()
{
    if (st_.AutoTimer <= 0)
        return;
    --st_.AutoTimer;
    if (st_.AutoTimer == 0 && view_) {
        view_->hideWindow();
        view_->setTimerEnabled(false);
    }
}

}  // namespace scc
