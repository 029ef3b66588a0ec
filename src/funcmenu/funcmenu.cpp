#include "funcmenu.h"

#include <climits>

#include "core/gatescope.h"
#include "core/numform.h"
#include "funcmenu/stepping.h"
#include "protocol/funcbuilders.h"

namespace scc {

FuncMenu::FuncMenu(Store &st, CommandSink &out) : st_(st), out_(out) {}

void FuncMenu::showValue(int row, const std::string &text)
{
    values_[row] = text;
    if (view_)
        view_->setItemValue(row, text);
}

void FuncMenu::showName(int row, const std::string &text)
{
    names_[row] = text;
    if (view_)
        view_->setItemName(row, text);
}

void FuncMenu::FuncListDsp()
{
    // The rows are about to mean other items: an item arrow held on one of
    // them ends first.
    if (presses_)
        presses_->endPresses();
    long long n =
        (st_.CamNo >= 1 && st_.CamNo <= kCameras) ? intValue(st_.CamInfo[st_.CamNo][2]) : 0;
    note_ = (n >= 1 && n <= kCatalogue) ? st_.FclList[n][2] : std::string();
    if (view_)
        view_->setNote(note_);

    const int d = st_.slot();
    const int count = countOf(st_.FuncList[d][0][0], kFunctions);
    entries_.clear();
    for (int f = 1; f <= count; ++f) {
        const std::string &kind = st_.FuncList[d][f][0];
        // A kind other than "F" or "FS" is listed without a prefix.
        const char *prefix = kind == "FS" ? "s:" : kind == "F" ? "   " : "";
        entries_.push_back(prefix + st_.FuncList[d][f][1]);
    }
    selected_ = -1;
    if (view_)
        view_->setFunctionList(entries_);
}

void FuncMenu::DataFuncDsp()
{
    const int d = st_.slot();
    const int f = currentFunction();
    const int items = countOf(st_.ItemList[d][f][0][0], kItems);
    for (int i = 1; i <= kRows; ++i) {
        showName(i, i <= items ? st_.ItemList[d][f][i][1] : std::string());
        ItemDsp(f, i, 0);
    }
}

void FuncMenu::AnsItemDsp(const std::string &key)
{
    const int d = st_.slot();
    const int f = currentFunction();
    const int items = countOf(st_.ItemList[d][f][0][0], kItems);
    for (int j = 1; j <= items; ++j) {
        if (st_.ItemList[d][f][j][2].substr(0, 4) == key) {
            ItemDsp(f, j, 0);
            return;
        }
    }
}

void FuncMenu::List1_Click(int position)
{
    selected_ = (position >= 0 && position < functionCount()) ? position : -1;
    const GateScope closed(st_.EventEnable, kGateClosed);
    DataFuncDsp();
}

void FuncMenu::selectFunction(int position)
{
    if (position < -1 || position >= functionCount())
        position = -1;
    if (view_)
        view_->setSelectedFunction(position);
    List1_Click(position);
}

int FuncMenu::paramPosition(const std::string &stored, int np, int d, int f, int i) const
{
    if (stored.empty())
        return 1;
    for (int p = 1; p <= np; ++p)
        if (st_.ItemParam[d][f][i][p][1] == stored)
            return p;
    return np + 1;
}

int FuncMenu::shutterPosition(const std::string &stored, int nsh, int d) const
{
    if (stored.empty())
        return 1;
    for (int h = 1; h <= nsh; ++h)
        if (st_.ShtData[d][h][1] == stored)
            return h;
    return nsh + 1;
}

static bool validCamera(int c) { return c >= 1 && c <= kCameras; }
static bool validItem(int m) { return m >= 1 && m <= kDirectory; }

int FuncMenu::GetSINo(int m, int np, int d, int f, int i) const
{
    const std::string &stored =
        validItem(m) && validCamera(st_.CamNo) ? st_.FScnData[m][st_.CamNo][0] : std::string();
    return paramPosition(stored, np, d, f, i);
}

int FuncMenu::GetINo(int m, int np, int d, int f, int i) const
{
    const std::string &stored =
        validItem(m) && validCamera(st_.CamNo) ? st_.FuncData[m][st_.CamNo] : std::string();
    return paramPosition(stored, np, d, f, i);
}

int FuncMenu::GetSSNo(int m, int nsh, int d) const
{
    const std::string &stored =
        validItem(m) && validCamera(st_.CamNo) ? st_.FScnData[m][st_.CamNo][0] : std::string();
    return shutterPosition(stored, nsh, d);
}

int FuncMenu::GetSNo(int m, int nsh, int d) const
{
    const std::string &stored =
        validItem(m) && validCamera(st_.CamNo) ? st_.FuncData[m][st_.CamNo] : std::string();
    return shutterPosition(stored, nsh, d);
}

void FuncMenu::ItemDsp(int f, int i, int step)
{
    if (i < 1 || i > kRows)
        return;
    const int d = st_.slot();
    const int c = st_.CamNo;
    if (f < 1 || f > countOf(st_.FuncList[d][0][0], kFunctions) || !validCamera(c) ||
        i > countOf(st_.ItemList[d][f][0][0], kItems)) {
        showValue(i, "");
        return;
    }
    const auto &item = st_.ItemList[d][f][i];
    auto &params = st_.ItemParam[d][f][i];
    const std::string &functionKind = st_.FuncList[d][f][0];
    const bool scene = functionKind == "FS";

    // The item's value and directory entries. A code that is not in the
    // directory (never registered, or the directory was full) has no value to
    // show and no command to send.
    int m;
    std::string *value;
    const std::string *code;
    if (scene) {
        m = GetSFNo(item[2]);
        if (m > st_.sceneItemCount()) {
            showValue(i, "");
            return;
        }
        value = &st_.FScnData[m][c][0];
        code = &st_.FScnData[m][0][0];
        // A step is the operator's setting: the camera's own report of the item
        // no longer stands over a reload from the scene.
        if (step != 0)
            st_.ItemReported[m][c] = false;
    } else if (functionKind == "F") {
        m = GetFNo(item[2]);
        if (m > st_.plainItemCount()) {
            showValue(i, "");
            return;
        }
        value = &st_.FuncData[m][c];
        code = &st_.FuncData[m][0];
    } else {
        showValue(i, "");
        return;
    }

    const std::string &kind = item[0];
    if (kind == "M") {
        const int np = countOf(params[0][0], kParams);
        int p = scene ? GetSINo(m, np, d, f, i) : GetINo(m, np, d, f, i);
        ChengeItem(step, p, np);
        // A value that no parameter names (a camera reported it) is kept as it
        // is and shown as the empty entry, whatever an earlier definition of the
        // item left there; nothing is sent for the item until the operator
        // steps it onto a parameter. The same for an item without parameters.
        if (p < 1 || p > np) {
            showValue(i, "");
            return;
        }
        *value = params[p][1];
        showValue(i, params[p][0]);
        funcmenu::SendMode(st_, out_, *code, *value);
    } else if (kind == "A") {
        const double size = numValue(params[1][1]);
        const double minimum = numValue(params[2][1]);
        const double maximum = numValue(params[3][1]);
        double w = numValue(params[4][1]);
        if (w <= 1)
            w = 1;
        long long stored = intValue(*value);
        if (stored < INT_MIN)
            stored = INT_MIN;
        if (stored > INT_MAX)
            stored = INT_MAX;
        int v = static_cast<int>(stored);
        ChengeAnalog(step, v, minimum, maximum, w, size);
        *value = numText(v);
        showValue(i, AnalogDsp(v, size, maximum));
        funcmenu::SendAnalog(st_, out_, *code, *value);
    } else if (kind == "S") {
        const int nsh = countOf(st_.ShtData[d][0][0], kShutter);
        int h = scene ? GetSSNo(m, nsh, d) : GetSNo(m, nsh, d);
        ChengeItem(step, h, nsh);
        // As for "M": a value no shutter entry names is kept and sends nothing.
        if (h < 1 || h > nsh) {
            showValue(i, "");
            return;
        }
        *value = st_.ShtData[d][h][1];
        showValue(i, st_.ShtData[d][h][0]);
        funcmenu::SendShutter(st_, out_, *code, *value);
    } else if (kind == "T") {
        showValue(i, "< >");
        funcmenu::SendAuto(st_, out_, *code);
    } else {
        showValue(i, "");
    }
}

}  // namespace scc
