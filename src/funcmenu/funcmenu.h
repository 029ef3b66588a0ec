#pragma once
// The function menu's logic: the selected camera's functions in a list, and for
// the function picked there up to twelve item rows, each with its value and a
// step control. Stepping an item stores its new value for the selected camera
// and hands the item's command to the function-menu builders, which send it
// while the event gate is open; a redraw (step 0) hands it over the same way, so
// callers that only want to show close the gate around it.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"
#include "protocol/funcmenuops.h"

namespace scc {

// What the logic changes on the function window.
class FuncMenuView {
public:
    virtual ~FuncMenuView() = default;
    virtual void setNote(const std::string &text) = 0;  // Label7
    virtual void
    setFunctionList(const std::vector<std::string> &entries) = 0;     // List1, nothing selected
    virtual void setSelectedFunction(int position) = 0;               // List1 row, -1 none
    virtual void setItemName(int row, const std::string &text) = 0;   // Label4(row)
    virtual void setItemValue(int row, const std::string &text) = 0;  // Label5(row)
};

constexpr int kRows = 12;

class FuncMenu : public FuncMenuOps {
public:
    FuncMenu(Store &st, CommandSink &out);

    void setView(FuncMenuView *view) { view_ = view; }
    // The window's presses, ended when the list is rebuilt.
    void setPresses(Presses *presses) { presses_ = presses; }

    // FuncMenuOps
    void FuncListDsp() override;
    void DataFuncDsp() override;
    void AnsItemDsp(const std::string &key) override;

    // Shows item row i of function f after stepping its value by step (-1, 0, +1),
    // stores the value and hands the item's command to its builder.
    void ItemDsp(int f, int i, int step);

    // The operator picked list position (-1: none): the rows are shown with the
    // gate closed, so nothing is sent.
    void List1_Click(int position);
    // Selects a list position from the program, as if the operator had picked it.
    void selectFunction(int position);
    // Increase / decrease event of row i's step control; not gated here.
    void SpinUp(int row) { ItemDsp(currentFunction(), row, +1); }
    void SpinDown(int row) { ItemDsp(currentFunction(), row, -1); }

    // Item-directory lookups: first exact match in 1..count, else count + 1.
    int GetSFNo(const std::string &code) const { return st_.sceneItemNumber(code); }
    int GetFNo(const std::string &code) const { return st_.plainItemNumber(code); }
    // Parameter position of the stored value of scene / plain item m: 1 when the
    // value is empty, the first parameter with that value, else np + 1.
    int GetSINo(int m, int np, int d, int f, int i) const;
    int GetINo(int m, int np, int d, int f, int i) const;
    // The same over the slot's shutter table.
    int GetSSNo(int m, int nsh, int d) const;
    int GetSNo(int m, int nsh, int d) const;

    // Selected list position, -1 when nothing is selected.
    int selected() const { return selected_; }
    // Function the rows and step controls act on: selected position + 1, or 1.
    int currentFunction() const { return selected_ < 0 ? 1 : selected_ + 1; }
    int functionCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::string> &entries() const { return entries_; }
    const std::string &note() const { return note_; }
    const std::string &itemName(int row) const { return names_[row]; }
    const std::string &itemValue(int row) const { return values_[row]; }

private:
    int paramPosition(const std::string &stored, int np, int d, int f, int i) const;
    int shutterPosition(const std::string &stored, int nsh, int d) const;
    void showValue(int row, const std::string &text);
    void showName(int row, const std::string &text);

    Store &st_;
    CommandSink &out_;
    FuncMenuView *view_ = nullptr;
    Presses *presses_ = nullptr;
    int selected_ = -1;
    std::vector<std::string> entries_;
    std::string note_;
    std::string names_[kRows + 1];
    std::string values_[kRows + 1];
};

}  // namespace scc
