#pragma once
// Camera types and their function list files ("*.fcl").
//
// At start-up the catalogue is built from the "*.fcl" files of one folder or of
// several in turn (the working folder, then the installed and the user's types
// folders). Whenever the camera types may have changed, FclDataSet gives
// every camera its catalogue entry and definition slot, and FclLoad reads the
// file of every slot into the slot's tables and registers its item codes in the
// two item directories. A type's file is always read from the folder the
// catalogue found it in, whatever folder the operator's file dialogs have shown
// since.
//
// Files are read a block at a time and a line at a time, so a huge file costs
// time in proportion to its size and little memory. What a reading leaves out
// (lines over a limit, lines a setup file could not hold) is told once per file
// and kind of message, after the file has been read.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/interfaces.h"
#include "core/store.h"
#include "files/fclreader.h"
#include "files/itemdirectories.h"

namespace scc {

// Message shown when a function list file named by a slot cannot be read.
std::string unreadableFilesMessage(const std::vector<std::string> &names);

// Message shown once per file when lines of it were not loaded (too long, or
// holding what a setup file cannot hold); the informative text says which.
constexpr const char *kLinesNotLoaded = "Lines of a function list file were not loaded.";

// The folders searched for camera types when none is named, in this order and
// each once: the start folder, the installed types folder (share/studiocam/types
// beside programFolder, the installed bin/) and the user's types folder. The
// start folder is always listed; the other two only where they exist.
std::vector<std::string> defaultTypesFolders(const std::string &start,
                                             const std::string &programFolder,
                                             const std::string &userFolder);

class FclFiles {
public:
    // folder: where the "*.fcl" files are (empty: the current folder); kept as
    // an absolute path for every later reload.
    FclFiles(Store &st, Notifier &ui, std::string folder);
    // Several folders, searched in this order.
    FclFiles(Store &st, Notifier &ui, const std::vector<std::string> &folders);

    // Builds the catalogue FclList from the folders' "*.fcl" files (file names
    // in byte order within a folder, at most 64 in all) and the type list of the
    // camera set dialog. A later folder never replaces a type code an earlier
    // one has: its file of that code is not listed.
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

    // The first folder searched, all of them, and all of them for a message
    // ("A, B or C").
    const std::string &folder() const { return folders_.front(); }
    const std::vector<std::string> &folders() const { return folders_; }
    std::string foldersText() const;
    // The folder catalogue entry n was found in.
    const std::string &entryFolder(int n) const
    {
        return n >= 1 && n < static_cast<int>(entryFolder_.size()) ? entryFolder_[n]
                                                                   : folders_.front();
    }

private:
    struct Report;
    struct SlotReading;
    // Reads the file of a slot, one function per section (and per kind of line
    // in the function menu) over what the reading keeps from line to line.
    bool loadSlot(int d, const std::string &name);
    void readFormControl(SlotReading &r, std::string_view key, std::string_view value);
    void readFunction(SlotReading &r, std::string_view key, std::string_view value);
    void readItem(SlotReading &r, char kind, std::string_view key, std::string_view value);
    void readParam(SlotReading &r, std::string_view key, std::string_view value);
    void readShutter(SlotReading &r, std::string_view key, std::string_view value);
    void clearSlot(int d);

    Store &st_;
    Notifier &ui_;
    std::vector<std::string> folders_;
    std::vector<std::string> entryFolder_;  // by catalogue entry, from 1
    std::string slotFolder_[kSlots + 1];    // by definition slot, from 1
    std::vector<std::string> typeList_{"delete"};

    // The highest function, item, parameter and shutter index a load has written
    // in each slot since it was last emptied: emptying a slot clears that much.
    // Unknown at first, so the first emptying clears the whole slot.
    struct Extent {
        int functions = kFunctions, items = kItems, params = kParams, shutter = kShutter;
    };
    Extent extent_[kSlots + 1];
};

}  // namespace scc
