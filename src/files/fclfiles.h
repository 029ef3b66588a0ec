#pragma once
// Camera types and their function list files ("*.fcl").
//
// At start-up the catalogue is built from the "*.fcl" files of one folder (the
// working folder). Whenever the camera types may have changed, FclDataSet gives
// every camera its catalogue entry and definition slot, and FclLoad reads the
// file of every slot into the slot's tables and registers its item codes in the
// two item directories. Files are always read from the folder the catalogue was
// built from, whatever folder the operator's file dialogs have shown since.
#include <string>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"

namespace scc {

// Reads a text file as bytes (one byte per character, no codec) and splits it
// into lines ending in LF or CR LF; a last line without an ending counts too.
// Returns false when the file cannot be opened or read.
bool readLines(const std::string &path, std::vector<std::string> &lines);

// Adds a code to the scene-item / plain-item directory unless it is there; at
// 300 codes the error message is shown and the code is not added.
void FScnItemSet(Store &st, Notifier &ui, const std::string &code);
void FuncItemSet(Store &st, Notifier &ui, const std::string &code);

// Message shown when a function list file named by a slot cannot be read.
std::string unreadableFilesMessage(const std::vector<std::string> &names);

class FclFiles {
public:
    // folder: where the "*.fcl" files are (empty: the current folder); kept as
    // an absolute path for every later reload.
    FclFiles(Store &st, Notifier &ui, std::string folder);

    // Builds the catalogue FclList from the folder's "*.fcl" files (file names
    // in byte order, at most 64) and the type list of the camera set dialog.
    void FclListSet();
    // Rows of the camera set dialog's type list: "delete", then the type code of
    // catalogue entries 1..count (row index = catalogue entry number).
    const std::vector<std::string> &typeList() const { return typeList_; }

    // Catalogue entry and definition slot of every camera, from its type code.
    void FclDataSet();
    // Reads the function list file of every slot in use.
    void FclLoad();
    // FclDataSet then FclLoad, as every caller runs them.
    void reload()
    {
        FclDataSet();
        FclLoad();
    }

    const std::string &folder() const { return folder_; }

private:
    void loadSlot(int d, const std::vector<std::string> &lines);

    Store &st_;
    Notifier &ui_;
    std::string folder_;
    std::vector<std::string> typeList_{"delete"};
};

} // namespace scc
