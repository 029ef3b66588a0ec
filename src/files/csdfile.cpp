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

std::string joined(const std::vector<const std::string *> &values)
{
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += *values[i];
    }
    return out;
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

std::string csdText(const Store &st)
{
    std::string out;
    auto line = [&out](const std::string &text) {
        out += text;
        out += "\r\n";
    };

    line(kSystem);
    line("ACK Check=" + numText(static_cast<int>(st.AckCheck)));
    line("Camera Select=" + numText(static_cast<int>(st.IdCont)));
    line(kCameraType);
    for (int c = 1; c <= kCameras; ++c)
        line("Camera " + std::to_string(c) + "=" + st.CamInfo[c][0] + "|" + st.CamInfo[c][1]);
    line(kSceneNo);
    {
        std::string scenes;
        for (int c = 1; c <= kCameras; ++c)
            scenes += (c > 1 ? "," : "") + numText(static_cast<int>(st.ScnNo[c]));
        line("Scene=" + scenes);
    }
    line(kMainData);
    for (int k = 1; k <= 18; ++k) {
        std::vector<const std::string *> values;
        for (int c = 1; c <= kCameras; ++c)
            for (int s = 1; s <= kScenes; ++s)
                values.push_back(&st.MainData[k][c][s]);
        line(st.MainKey[k] + joined(values));
    }
    line(kSceneItems);
    for (int m = 1, count = st.sceneItemCount(); m <= count; ++m) {
        std::vector<const std::string *> values;
        bool any = false;
        for (int c = 1; c <= kCameras; ++c)
            for (int s = 1; s <= kScenes; ++s) {
                values.push_back(&st.FScnData[m][c][s]);
                any = any || !st.FScnData[m][c][s].empty();
            }
        if (any)
            line(st.FScnData[m][0][0] + "=" + joined(values));
    }
    line(kPlainItems);
    for (int m = 1, count = st.plainItemCount(); m <= count; ++m) {
        std::vector<const std::string *> values;
        bool any = false;
        for (int c = 1; c <= kCameras; ++c) {
            values.push_back(&st.FuncData[m][c]);
            any = any || !st.FuncData[m][c].empty();
        }
        if (any)
            line(st.FuncData[m][0] + "=" + joined(values));
    }
    line(kEnd);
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
    if (store != other.store || revision != other.revision || flags[0] != other.flags[0] ||
        flags[1] != other.flags[1])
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
    key.revision = st.setupRevision();
    key.flags[0] = st.AckCheck;
    key.flags[1] = st.IdCont;
    for (int c = 1; c <= kCameras; ++c)
        key.scenes[c] = st.ScnNo[c];
    return key;
}

void CsdChanges::markUnchanged(const Store &st)
{
    unchanged_ = csdText(st);
    forced_ = false;
    seen_ = keyOf(st);
    seenChanged_ = false;
}

bool CsdChanges::changed(const Store &st) const
{
    if (forced_)
        return true;
    const Key now = keyOf(st);
    if (now == seen_)
        return seenChanged_;
    seen_ = now;
    seenChanged_ = csdText(st) != unchanged_;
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
