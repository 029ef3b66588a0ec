#pragma once
// The camera set dialog's logic: which camera type each of the eight cameras is
// and which ID it answers to. Every type pick and every change of an ID goes
// into the store at once; Ok reloads the definitions and refreshes the function
// menu without sending anything.
#include <string>
#include <vector>

#include "core/store.h"
#include "files/fclfiles.h"
#include "protocol/funcmenuops.h"

namespace scc {

// The main window's camera labels of its CAMERA SELECT group.
class CameraLabels {
public:
    virtual ~CameraLabels() = default;
    virtual void setTypeLabel(int camera, const std::string &text) = 0;  // Label12(camera)
    virtual void setIdLabel(int camera, const std::string &text) = 0;    // Label9(camera)
};

// What the logic changes on the dialog itself.
class CameraSetView {
public:
    virtual ~CameraSetView() = default;
    virtual void setNote(const std::string &text) = 0;                       // Label5
    virtual void setOptionCaption(int camera, const std::string &text) = 0;  // Option1(camera)
    virtual void setIdText(int camera, const std::string &text) = 0;         // Text1(camera)
    virtual void hideDialog() = 0;
};

constexpr std::size_t kIdLength = 3;

class CameraSet {
public:
    // menu and labels may be null (then nothing is refreshed there).
    CameraSet(Store &st, FclFiles &files, FuncMenuOps *menu, CameraLabels *labels);

    void setView(CameraSetView *view) { view_ = view; }

    // Rows of the type list: "delete", then the catalogue's type codes.
    const std::vector<std::string> &typeList() const { return files_.typeList(); }

    // Option1(camera) clicked: the camera that the next type pick is for.
    void Option1_Click(int camera);
    // List1 row clicked: row 0 "delete" takes the type away, row n gives type n.
    void List1_Click(int row);
    // Text1(camera) changed by the operator: the camera's ID (at most 3
    // characters are kept).
    void Text1_Change(int camera, const std::string &text);
    // Ok: reload the definitions, refresh the function menu with the gate
    // closed, hide the dialog.
    void Command1_Click();
    // The dialog is shown: the types and IDs as they are now are what Cancel
    // puts back.
    void begin();
    // Cancel: every camera's type and ID as they were when the dialog was
    // shown, on the dialog and the main window's labels; nothing is reloaded;
    // the dialog is hidden.
    void cancel();

    // Puts every camera's type code and ID from the store onto the dialog and
    // the main window's labels, as after a setup file is opened. The store is
    // not changed: an ID longer than three characters stays as it is.
    void showStore();

    int SelCamNo() const { return selCamNo_; }
    // "No camera types (*.fcl) in FOLDER" while the catalogue is empty, else "":
    // says why the type list offers nothing.
    std::string noTypesNote() const;
    const std::string &note() const { return note_; }

private:
    Store &st_;
    FclFiles &files_;
    FuncMenuOps *menu_;
    CameraLabels *labels_;
    CameraSetView *view_ = nullptr;
    int selCamNo_ = 0;
    std::string note_;
    std::string before_[kCameras + 1][2];  // types and IDs at begin()
    bool begun_ = false;
};

}  // namespace scc
