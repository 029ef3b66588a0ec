#pragma once
// Setup data files ("*.csd"): the whole setup of the eight cameras (link options,
// types and IDs, selected scenes, the main settings of the four stored scenes
// and the function-item values) as a text file of sections and "key=value"
// lines, ended by CR LF, one byte per character. Reading replaces what the file
// holds in the store; writing leaves the store unchanged.
#include <cstdint>
#include <string>
#include <vector>

#include "core/store.h"

namespace scc {

struct CsdLoadResult {
    bool opened = false;      // false: the file could not be opened, nothing was read
    bool recognised = false;  // false: no line of the file is a section header of a
                              // setup data file (an empty file, another kind of
                              // file), and the store was left untouched
    std::string reason;       // the system's reason when it could not be opened
    int stoppedAtLine = 0;    // line number (from 1) at which reading stopped on a
                              // line that cannot be converted; 0 when read to the end
};

// Reads the setup data file at path (UTF-8) into the store. Section headers are
// matched exactly; reading stops early, keeping what was read, at a camera line
// without "|", a scene line with an item that holds no number and a plain-item
// line without "=". Lines may end with CR LF, LF or CR. A file none of whose
// lines is a section header of a setup file is not read at all. Otherwise the
// caller reloads the definitions and refreshes the windows afterwards, whatever
// the result.
CsdLoadResult CsdLoad(Store &st, const std::string &path);

// The refusal of a file that is not a setup data file, and its informative text
// naming the file.
constexpr const char *kNotSetupFileText = "This is not a camera setup data file.";
std::string notSetupFileDetail(const std::string &path);

// The question before a file that was read only in part is replaced by a save.
constexpr const char *kPartlyReadText = "The setup file was read only in part.";

struct CsdSaveResult {
    bool ok = false;
    std::string reason;  // the system's reason when !ok
};

// The file's contents as CsdSave writes them.
std::string csdText(const Store &st);

// Writes the store to path (UTF-8), creating or replacing the file as
// replaceFile does: through a symbolic link to the file it points to, refused
// where a plain write would be, keeping the file's permissions, and leaving the
// previous file as it was when the save fails.
CsdSaveResult CsdSave(const Store &st, const std::string &path);

// The operator's message for a failed save: names the file and the reason.
std::string csdSaveFailedText(const std::string &path, const std::string &reason);

// Whether the setup has changed since it was last opened, saved or started
// with: what a save would write now against what it would have written then.
// Only what a save writes counts, so a live setting that no file keeps, or a
// value a camera reports that equals the stored one, is no change. The file is
// compared line by line, each line kept as the store's row that makes it: a
// question looks only at the rows written since the last one (the tables'
// row revisions) and at the link flags and scene numbers, so asking costs
// nothing while nothing changes and little while a transfer writes a few rows.
// A line that differs counts as a change even where the whole text might be the
// same (values holding line ends); a setup set back as it was is unchanged.
class CsdChanges {
public:
    // The store as it is now is the unchanged setup.
    void markUnchanged(const Store &st);
    // The setup counts as changed, whatever it holds, until the next
    // markUnchanged: a file read only in part, a recovered copy.
    void markChanged() { forced_ = true; }
    // Before the first markUnchanged, any setup is a change.
    bool changed(const Store &st) const;

private:
    // CamInfo, MainKey, MainData, FScnData, FuncData.
    static constexpr int kTables = 5;
    struct Key {
        const Store *store = nullptr;
        std::uint64_t revisions[kTables] = {};
        std::int16_t flags[2] = {};
        std::int16_t scenes[kCameras + 1] = {};
        bool operator==(const Key &other) const;
    };
    static Key keyOf(const Store &st);
    void compareRow(const Store &st, int row, int sceneCount, int plainCount) const;

    std::vector<std::string> unchanged_;  // the lines of each row as marked
    bool forced_ = false;
    mutable Key seen_;                   // the store as last compared ...
    mutable std::vector<bool> differs_;  // ... the rows whose lines differed
    mutable int differing_ = 0;          // ... and how many
    mutable bool seenChanged_ = false;
};

// The current setup data file: empty until the first open or save dialog ends
// with a chosen path; from then on Save writes there without asking, unless the
// file was read only in part.
struct CsdState {
    std::string CsdFile;
    // Against the setup as last opened, saved or started with.
    CsdChanges changes;
    // CsdFile was read only up to this line (0: whole, or not read): its first
    // Save asks before replacing it.
    int partialLine = 0;
};

// The main window's title for the current setup file ("" before the first open
// or save) with its change mark: "studio.csd* - Camera Control"; with neither a
// file nor a change just "Camera Control".
std::string setupTitle(const std::string &path, bool changed);

}  // namespace scc
