#include "files/csdfile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/numform.h"
#include "core/startup.h"
#include "files/filereplace.h"

namespace scc {
namespace fs = std::filesystem;

namespace {

const char *const kSystem = "[system]";
const char *const kCameraType = "[camera type/ID]";
const char *const kSceneNo = "[scene no]";
const char *const kMainData = "[main data]";
const char *const kSceneItems = "[function scene data]";
const char *const kPlainItems = "[function data]";
const char *const kEnd = "[end]";

// Takes the next value from a list: the text before the first ",", which is
// then removed; without a "," the whole remaining text, which stays, so a short
// list repeats its last value.
std::string nextItem(std::string &rest)
{
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos)
        return rest;
    std::string item = rest.substr(0, comma);
    rest.erase(0, comma + 1);
    return item;
}

// True when text holds a number as the lenient reader takes it: blanks, an
// optional sign, then at least one digit (before or after a decimal point).
bool holdsNumber(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// The file's lines; a line ends with CR LF, LF or CR.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A link flag from the file: only 0 and 1 are flag values; anything else
// leaves the flag as it is.
void setFlag(std::int16_t &flag, const std::string &value)
{
    const long long v = intValue(value);
    if (v == 0 || v == 1)
        flag = static_cast<std::int16_t>(v);
}

// Empties an item table completely: its directory and every value of every
// camera and scene. Nothing of an earlier setup may survive an open there: the
// loader reuses the item numbers from 1 on without emptying their values.
void clearSceneItems(Store &st)
{
    for (auto &item : st.FScnData)
        for (auto &camera : item)
            for (auto &value : camera)
                value.clear();
}

void clearPlainItems(Store &st)
{
    for (auto &item : st.FuncData)
        for (auto &value : item)
            value.clear();
}

}  // namespace

CsdLoadResult CsdLoad(Store &st, const std::string &path)
{
    CsdLoadResult result;
    const fs::path source = fs::u8path(path);
    std::error_code ec;
    if (fs::is_directory(source, ec)) {
        result.reason = std::make_error_code(std::errc::is_a_directory).message();
        return result;
    }
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        result.reason = errno ? std::generic_category().message(errno)
                              : std::string("the file could not be opened");
        return result;
    }
    // Read whole before the store is touched: a file that fails part-way (a
    // bad sector, a share or stick gone) reads nothing, and says why.
    std::string text;
    char block[1 << 14];
    errno = 0;
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        result.reason = errno ? std::generic_category().message(errno)
                              : std::string("the file could not be read");
        return result;
    }
    result.opened = true;
    const std::vector<std::string> lines = splitLines(text);
    // A file with none of the sections (empty, or some other file chosen by
    // mistake) would read as a setup without items; it is refused whole.
    const char *const headers[] = {kSystem,     kCameraType, kSceneNo, kMainData,
                                   kSceneItems, kPlainItems, kEnd};
    for (const std::string &line : lines)
        for (const char *header : headers)
            result.recognised = result.recognised || line == header;
    if (!result.recognised)
        return result;
    // The item tables hold only what this file holds, also when it has no item
    // sections at all; what the cameras reported under the earlier setup is
    // not kept over this one's scenes.
    clearSceneItems(st);
    clearPlainItems(st);
    st.clearReported(-1);

    std::string section;
    int m = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        if (!line.empty() && line[0] == '[') {
            section = line;
            m = 1;
            if (section == kSceneItems)
                clearSceneItems(st);
            else if (section == kPlainItems)
                clearPlainItems(st);
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq + 1);
        std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
        const auto stop = [&] { result.stoppedAtLine = static_cast<int>(n) + 1; };

        if (section == kSystem) {
            if (key == "ACK Check=")
                setFlag(st.AckCheck, value);
            else if (key == "Camera Select=")
                setFlag(st.IdCont, value);
        } else if (section == kCameraType) {
            for (int c = 1; c <= kCameras; ++c) {
                if (key != "Camera " + std::to_string(c) + "=")
                    continue;
                const std::size_t bar = value.find('|');
                if (bar == std::string::npos) {
                    stop();
                    return result;
                }
                st.CamInfo[c][0] = value.substr(0, bar);
                st.CamInfo[c][1] = value.substr(bar + 1);
            }
        } else if (section == kSceneNo) {
            for (int c = 1; c <= kCameras; ++c) {
                const std::string item = nextItem(value);
                if (!holdsNumber(item)) {
                    stop();
                    return result;
                }
                // Only scenes 1..4 exist; another number keeps the camera's scene.
                const long long s = intValue(item);
                if (s >= 1 && s <= kScenes)
                    st.ScnNo[c] = static_cast<std::int16_t>(s);
            }
        } else if (section == kMainData && !key.empty()) {
            for (int k = 1; k <= 18; ++k) {
                if (key != st.MainKey[k])
                    continue;
                for (int c = 1; c <= kCameras; ++c)
                    for (int s = 1; s <= kScenes; ++s)
                        st.MainData[k][c][s] = nextItem(value);
                break;
            }
        } else if (section == kSceneItems) {
            // The directory has room for 300 items; further lines are ignored.
            if (key.empty() || m > kDirectory)
                continue;
            st.FScnData[0][0][0] = numText(m);
            st.FScnData[m][0][0] = key.substr(0, key.size() - 1);
            for (int c = 1; c <= kCameras; ++c)
                for (int s = 1; s <= kScenes; ++s)
                    st.FScnData[m][c][s] = nextItem(value);
            ++m;
        } else if (section == kPlainItems) {
            if (key.empty()) {
                stop();
                return result;
            }
            if (m > kDirectory)
                continue;
            st.FuncData[0][0] = numText(m);
            st.FuncData[m][0] = key.substr(0, key.size() - 1);
            for (int c = 1; c <= kCameras; ++c)
                st.FuncData[m][c] = nextItem(value);
            ++m;
        }
        // "[end]" and unknown sections: ignored.
    }
    return result;
}

namespace {

// The file's lines, by the part of the store each comes from: every row of a
// table that a setup file keeps makes one line or none, so that a change can
// be looked for in the rows written since, and not in the whole text. Row 0
// makes the "[system]" lines (the link flags), row 1 the scene line; from
// kCamRows on, the rows make the lines of cameras 1 to 8, from kMainRows
// those of main keys 1 to 18, from kSceneRows those of scene items 1 to 300
// and from kPlainRows those of plain items 1 to 300.
constexpr int kMainKeysKept = 18;
constexpr int kCamRows = 2;
constexpr int kMainRows = kCamRows + kCameras;
constexpr int kSceneRows = kMainRows + kMainKeysKept;
constexpr int kPlainRows = kSceneRows + kDirectory;
constexpr int kRows = kPlainRows + kDirectory;

void addLine(std::string &out, const std::string &text)
{
    out += text;
    out += "\r\n";
}

// The values of a row of main settings or scene items (camera 1 to 8, each in
// its scenes 1 to 4) or of a plain item (camera 1 to 8), with a "," between
// them; true when any is not empty.
bool addValues(std::string &out, const std::string (&row)[kCameras + 1][kScenes + 1])
{
    bool any = false;
    for (int c = 1; c <= kCameras; ++c)
        for (int s = 1; s <= kScenes; ++s) {
            if (c > 1 || s > 1)
                out += ',';
            out += row[c][s];
            any = any || !row[c][s].empty();
        }
    return any;
}

bool addValues(std::string &out, const std::string (&row)[kCameras + 1])
{
    bool any = false;
    for (int c = 1; c <= kCameras; ++c) {
        if (c > 1)
            out += ',';
        out += row[c];
        any = any || !row[c].empty();
    }
    return any;
}

// Row `row`'s lines, with their CR LF; "" for a row that makes none. The
// item counts are the directories' (rows past them make none).
std::string rowLines(const Store &st, int row, int sceneCount, int plainCount)
{
    std::string out;
    if (row == 0) {
        addLine(out, "ACK Check=" + numText(static_cast<int>(st.AckCheck)));
        addLine(out, "Camera Select=" + numText(static_cast<int>(st.IdCont)));
    } else if (row == 1) {
        out = "Scene=";
        for (int c = 1; c <= kCameras; ++c)
            out += (c > 1 ? "," : "") + numText(static_cast<int>(st.ScnNo[c]));
        out += "\r\n";
    } else if (row < kMainRows) {
        const int c = row - kCamRows + 1;
        addLine(out,
                "Camera " + std::to_string(c) + "=" + st.CamInfo[c][0] + "|" + st.CamInfo[c][1]);
    } else if (row < kSceneRows) {
        const int k = row - kMainRows + 1;
        out = st.MainKey[k];
        addValues(out, st.MainData[k]);
        out += "\r\n";
    } else if (row < kPlainRows) {
        const int m = row - kSceneRows + 1;
        if (m > sceneCount)
            return out;
        out = st.FScnData[m][0][0] + "=";
        if (!addValues(out, st.FScnData[m]))
            return std::string();
        out += "\r\n";
    } else {
        const int m = row - kPlainRows + 1;
        if (m > plainCount)
            return out;
        out = st.FuncData[m][0] + "=";
        if (!addValues(out, st.FuncData[m]))
            return std::string();
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string csdText(const Store &st)
{
    const int scenes = st.sceneItemCount(), plains = st.plainItemCount();
    std::string out;
    out.reserve(64 * 1024);
    auto rows = [&](int from, int to) {
        for (int row = from; row < to; ++row)
            out += rowLines(st, row, scenes, plains);
    };
    addLine(out, kSystem);
    rows(0, 1);
    addLine(out, kCameraType);
    rows(kCamRows, kMainRows);
    addLine(out, kSceneNo);
    rows(1, 2);
    addLine(out, kMainData);
    rows(kMainRows, kSceneRows);
    addLine(out, kSceneItems);
    rows(kSceneRows, kPlainRows);
    addLine(out, kPlainItems);
    rows(kPlainRows, kRows);
    addLine(out, kEnd);
    return out;
}

CsdSaveResult CsdSave(const Store &st, const std::string &path)
{
    CsdSaveResult result;
    result.reason = replaceFile(path, csdText(st));
    result.ok = result.reason.empty();
    return result;
}

std::string notSetupFileDetail(const std::string &path)
{
    return path + " has none of the sections of a setup data file. The setup was left as it was.";
}

std::string csdSaveFailedText(const std::string &path, const std::string &reason)
{
    return "The setup could not be saved to " + path + ": " + reason;
}

bool CsdChanges::Key::operator==(const Key &other) const
{
    if (store != other.store || flags[0] != other.flags[0] || flags[1] != other.flags[1])
        return false;
    for (int t = 0; t < kTables; ++t)
        if (revisions[t] != other.revisions[t])
            return false;
    for (int c = 1; c <= kCameras; ++c)
        if (scenes[c] != other.scenes[c])
            return false;
    return true;
}

CsdChanges::Key CsdChanges::keyOf(const Store &st)
{
    Key key;
    key.store = &st;
    key.revisions[0] = st.CamInfo.revision();
    key.revisions[1] = st.MainKey.revision();
    key.revisions[2] = st.MainData.revision();
    key.revisions[3] = st.FScnData.revision();
    key.revisions[4] = st.FuncData.revision();
    key.flags[0] = st.AckCheck;
    key.flags[1] = st.IdCont;
    for (int c = 1; c <= kCameras; ++c)
        key.scenes[c] = st.ScnNo[c];
    return key;
}

void CsdChanges::markUnchanged(const Store &st)
{
    const int scenes = st.sceneItemCount(), plains = st.plainItemCount();
    unchanged_.resize(kRows);
    for (int row = 0; row < kRows; ++row)
        unchanged_[static_cast<std::size_t>(row)] = rowLines(st, row, scenes, plains);
    differs_.assign(kRows, false);
    differing_ = 0;
    forced_ = false;
    seen_ = keyOf(st);
    seenChanged_ = false;
}

void CsdChanges::compareRow(const Store &st, int row, int sceneCount, int plainCount) const
{
    const auto i = static_cast<std::size_t>(row);
    const bool differs = rowLines(st, row, sceneCount, plainCount) != unchanged_[i];
    if (differs != differs_[i]) {
        differs_[i] = differs;
        differing_ += differs ? 1 : -1;
    }
}

bool CsdChanges::changed(const Store &st) const
{
    if (forced_)
        return true;
    const Key now = keyOf(st);
    if (now == seen_)
        return seenChanged_;
    if (unchanged_.empty()) {
        // Never marked: everything it holds is a change from nothing.
        seen_ = now;
        seenChanged_ = true;
        return true;
    }
    const int scenes = st.sceneItemCount(), plains = st.plainItemCount();
    // Rows written since the last look; every row for another store.
    const bool all = now.store != seen_.store;
    auto written = [&](const auto &table, int t, std::size_t i) {
        return all || table.rowRevision(i) > seen_.revisions[t];
    };
    if (all || now.flags[0] != seen_.flags[0] || now.flags[1] != seen_.flags[1])
        compareRow(st, 0, scenes, plains);
    bool scenesMoved = false;
    for (int c = 1; c <= kCameras; ++c)
        scenesMoved = scenesMoved || now.scenes[c] != seen_.scenes[c];
    if (all || scenesMoved)
        compareRow(st, 1, scenes, plains);
    if (all || now.revisions[0] != seen_.revisions[0])
        for (int c = 1; c <= kCameras; ++c)
            if (written(st.CamInfo, 0, static_cast<std::size_t>(c)))
                compareRow(st, kCamRows + c - 1, scenes, plains);
    if (all || now.revisions[1] != seen_.revisions[1] || now.revisions[2] != seen_.revisions[2])
        for (int k = 1; k <= kMainKeysKept; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (written(st.MainKey, 1, i) || written(st.MainData, 2, i))
                compareRow(st, kMainRows + k - 1, scenes, plains);
        }
    // A directory's count (in its row 0) decides which rows make a line.
    if (all || now.revisions[3] != seen_.revisions[3]) {
        const bool count = written(st.FScnData, 3, 0);
        for (int m = 1; m <= kDirectory; ++m)
            if (count || written(st.FScnData, 3, static_cast<std::size_t>(m)))
                compareRow(st, kSceneRows + m - 1, scenes, plains);
    }
    if (all || now.revisions[4] != seen_.revisions[4]) {
        const bool count = written(st.FuncData, 4, 0);
        for (int m = 1; m <= kDirectory; ++m)
            if (count || written(st.FuncData, 4, static_cast<std::size_t>(m)))
                compareRow(st, kPlainRows + m - 1, scenes, plains);
    }
    seen_ = now;
    seenChanged_ = differing_ > 0;
    return seenChanged_;
}

std::string setupTitle(const std::string &path, bool changed)
{
    if (path.empty() && !changed)
        return kWindowTitle;
    const std::string name = path.empty() ? std::string("Untitled")
                                          : std::filesystem::u8path(path).filename().u8string();
    return name + (changed ? "*" : "") + " - " + kWindowTitle;
}

}  // namespace scc
