#include "fclfiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "core/numform.h"

namespace fs = std::filesystem;

namespace scc {

namespace {

fs::path pathOf(const std::string &folder, const std::string &name)
{
    return fs::u8path(folder) / fs::u8path(name);
}

bool endsWithFcl(const std::string &name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return ch >= 'A' && ch <= 'Z' ? ch + 32 : ch; });
    return ext == ".fcl";
}

// Split at the first "=": the key keeps its "=" (empty without one), the value is
// the rest (the whole line without one).
void splitLine(const std::string &line, std::string &key, std::string &value)
{
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
        key.clear();
        value = line;
    } else {
        key = line.substr(0, eq + 1);
        value = line.substr(eq + 1);
    }
}

// A header's section name: up to and including its first "]", empty without one.
std::string sectionOf(const std::string &line)
{
    const auto close = line.find(']');
    return close == std::string::npos ? std::string() : line.substr(0, close + 1);
}

std::string withoutBlanks(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != ' ')
            out += ch;
    return out;
}

std::string trimBlanks(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::int16_t firstDigit(const std::string &value)
{
    return (!value.empty() && value[0] >= '0' && value[0] <= '9')
               ? static_cast<std::int16_t>(value[0] - '0')
               : std::int16_t{0};
}

void clearSlot(Store &st, int d)
{
    for (auto &function : st.FuncList[d])
        for (auto &entry : function)
            entry.clear();
    for (auto &function : st.ItemList[d])
        for (auto &item : function)
            for (auto &entry : item)
                entry.clear();
    for (auto &function : st.ItemParam[d])
        for (auto &item : function)
            for (auto &param : item)
                for (auto &entry : param)
                    entry.clear();
    for (auto &entry : st.ShtData[d]) {
        entry[0].clear();
        entry[1].clear();
    }
    st.FormCtlGain[d] = st.FormCtlIris[d] = st.FormCtlTally[d] = 0;
    st.FormCtlFilter[d] = st.FormCtlMonitor[d] = st.FormCtlLens[d] = 0;
}

} // namespace

namespace {

// The whole file as bytes, read in one go (far faster than a character at a time).
bool readBytes(const std::string &path, std::string &bytes)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && in) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), size);
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return !in.bad();
    }
    // Not seekable (a pipe): take what it gives.
    in.clear();
    std::ostringstream whole;
    whole << in.rdbuf();
    bytes = std::move(whole).str();
    return !in.bad();
}

// The line that starts at `at`, without its LF or CR LF ending; moves `at` to
// the start of the next line.
std::string_view takeLine(std::string_view all, std::size_t &at)
{
    auto end = all.find('\n', at);
    if (end == std::string_view::npos)
        end = all.size();
    std::size_t stop = end;
    if (stop > at && all[stop - 1] == '\r')
        --stop;
    const std::string_view line = all.substr(at, stop - at);
    at = end + 1;
    return line;
}

// Calls fn for every line of bytes.
template <typename Fn>
void forEachLine(const std::string &bytes, Fn fn)
{
    const std::string_view all(bytes);
    std::size_t at = 0;
    while (at < all.size())
        fn(takeLine(all, at));
}

} // namespace

bool readLines(const std::string &path, std::vector<std::string> &lines)
{
    lines.clear();
    std::string bytes;
    if (!readBytes(path, bytes))
        return false;
    forEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return true;
}

void FScnItemSet(Store &st, Notifier &ui, const std::string &code)
{
    if (st.FScnData[0][0][0].empty()) {
        st.FScnData[1][0][0] = code;
        st.FScnData[0][0][0] = "1";
        return;
    }
    const int count = st.sceneItemCount();
    for (int m = 1; m <= count; ++m)
        if (st.FScnData[m][0][0] == code)
            return;
    if (count < kDirectory) {
        const int m = count + 1;
        st.FScnData[0][0][0] = numText(m);
        st.FScnData[m][0][0] = code;
        for (int c = 1; c <= kCameras; ++c)
            for (auto &value : st.FScnData[m][c])
                value.clear();
        return;
    }
    ui.message(Icon::Error, "Number of the total Scene Items is exceeding 300");
}

void FuncItemSet(Store &st, Notifier &ui, const std::string &code)
{
    if (st.FuncData[0][0].empty()) {
        st.FuncData[1][0] = code;
        st.FuncData[0][0] = "1";
        return;
    }
    const int count = st.plainItemCount();
    for (int m = 1; m <= count; ++m)
        if (st.FuncData[m][0] == code)
            return;
    if (count < kDirectory) {
        const int m = count + 1;
        st.FuncData[0][0] = numText(m);
        st.FuncData[m][0] = code;
        for (int c = 1; c <= kCameras; ++c)
            st.FuncData[m][c].clear();
        return;
    }
    ui.message(Icon::Error, "Number of the total Items is exceeding 300");
}

std::string unreadableFilesMessage(const std::vector<std::string> &names)
{
    std::string text = names.size() == 1 ? "Cannot read the function list file " :
                                           "Cannot read the function list files ";
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += "\"" + names[k] + "\"";
    }
    return text;
}

FclFiles::FclFiles(Store &st, Notifier &ui, std::string folder)
    : st_(st), ui_(ui), folder_(std::move(folder))
{
    // Held as an absolute path so that a later change of the current folder
    // (file dialogs may change it) does not move the camera types.
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::u8path(folder_.empty() ? "." : folder_), ec);
    if (!ec)
        folder_ = absolute.lexically_normal().u8string();
}

void FclFiles::FclListSet()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::u8path(folder_), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = it->path().filename().u8string();
        if (endsWithFcl(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (names.size() > static_cast<std::size_t>(kCatalogue))
        names.resize(kCatalogue);

    const int count = static_cast<int>(names.size());
    st_.FclList[0][1] = numText(count);
    for (int n = 1; n <= count; ++n) {
        st_.FclList[n][0].clear();
        st_.FclList[n][1] = names[static_cast<std::size_t>(n - 1)];
        st_.FclList[n][2].clear();
    }
    // Only the "[camera type]" lines are kept: the rest of each file is scanned
    // in place, so a folder of large files is listed quickly at start-up.
    std::string bytes;
    for (int n = 1; n <= count; ++n) {
        // A file that cannot be read stays in the catalogue without code or note.
        if (!readBytes(pathOf(folder_, st_.FclList[n][1]).u8string(), bytes))
            continue;
        const std::string_view all(bytes);
        std::size_t at = 0;  // start of the line looked at
        bool inCameraType = false;
        while (at < all.size()) {
            if (!inCameraType) {
                // Outside the section only headers count: go to the next line
                // that starts with "[".
                while (at < all.size() && all[at] != '[') {
                    const auto bracket = all.find('[', at);
                    if (bracket == std::string_view::npos) {
                        at = all.size();
                    } else if (bracket == 0 || all[bracket - 1] == '\n') {
                        at = bracket;
                    } else {
                        const auto next = all.find('\n', bracket);
                        at = next == std::string_view::npos ? all.size() : next + 1;
                    }
                }
                if (at >= all.size())
                    break;
            }
            const std::string_view line = takeLine(all, at);
            if (!line.empty() && line[0] == '[') {
                const auto close = line.find(']');
                inCameraType = close != std::string_view::npos &&
                               line.substr(0, close + 1) == "[camera type]";
                continue;
            }
            const auto eq = line.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string_view key = line.substr(0, eq + 1);
            const std::string_view value = line.substr(eq + 1);
            if (key == "CODE=")
                st_.FclList[n][0] = std::string(value.substr(0, 3));
            else if (key == "NOTE=")
                st_.FclList[n][2] = std::string(value);
        }
    }
    typeList_.assign(1, "delete");
    for (int n = 1; n <= count; ++n)
        typeList_.push_back(st_.FclList[n][0]);
}

void FclFiles::FclDataSet()
{
    const int catalogue = countOf(st_.FclList[0][1], kCatalogue);
    int used = 0;
    std::string missing;  // one line per camera whose type has no file
    for (int c = 1; c <= kCameras; ++c) {
        auto &row = st_.CamInfo[c];
        row[2].clear();
        row[3].clear();
        if (row[0].empty())
            continue;
        int entry = 0;
        for (int n = 1; n <= catalogue; ++n)
            if (st_.FclList[n][0] == row[0])
                entry = n;
        if (entry == 0) {
            missing += (missing.empty() ? "" : "\n") + std::string("Camera ") +
                       std::to_string(c) + ": type " + row[0];
            continue;
        }
        row[2] = numText(entry);
        for (int j = 1; j < c; ++j) {
            if (st_.CamInfo[j][2] == row[2]) {
                row[3] = st_.CamInfo[j][3];
                break;
            }
        }
        if (row[3].empty()) {
            ++used;
            row[3] = numText(used);
            st_.FclFile[used] = st_.FclList[entry][1];
        }
    }
    st_.FclFile[0] = numText(used);
    // One box for the whole reload; it names every camera concerned.
    if (!missing.empty())
        ui_.message(Icon::Exclamation, "There is loss file for Camera Contol",
                    missing + "\nNo function list file of the working folder has this type code.");
}

void FclFiles::FclLoad()
{
    const int slots = countOf(st_.FclFile[0], kSlots);
    std::vector<std::string> unreadable;
    std::vector<std::string> lines;
    for (int d = 1; d <= slots; ++d) {
        clearSlot(st_, d);
        if (!readLines(pathOf(folder_, st_.FclFile[d]).u8string(), lines)) {
            unreadable.push_back(st_.FclFile[d]);
            continue;
        }
        loadSlot(d, lines);
    }
    if (!unreadable.empty())
        ui_.message(Icon::Exclamation, unreadableFilesMessage(unreadable));
}

void FclFiles::loadSlot(int d, const std::vector<std::string> &lines)
{
    std::string section, key, value;
    int f = 0, i = 0, p = 0;
    // Lines under a function or item that was dropped (at its limit, or for want
    // of its fields) are dropped with it rather than given to the one before.
    bool functionDropped = false, itemDropped = false;

    for (std::string line : lines) {
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (line.empty())
            continue;
        if (line[0] == '[') {
            section = sectionOf(line);
            f = 0;
            functionDropped = itemDropped = false;
            continue;
        }
        splitLine(line, key, value);

        if (section == "[form control]") {
            if (key == "GAIN=")
                st_.FormCtlGain[d] = firstDigit(value);
            else if (key == "IRIS=")
                st_.FormCtlIris[d] = firstDigit(value);
            else if (key == "TALLY=")
                st_.FormCtlTally[d] = firstDigit(value);
            else if (key == "FILTER=")
                st_.FormCtlFilter[d] = firstDigit(value);
            else if (key == "MONITOR=")
                st_.FormCtlMonitor[d] = firstDigit(value);
            else if (key == "LENS=")
                st_.FormCtlLens[d] = firstDigit(value);
        } else if (section == "[function menu]") {
            const char kind = line[0];
            if (kind == 'F') {
                itemDropped = false;
                if (key.empty()) {
                    functionDropped = true;
                    continue;
                }
                if (f + 1 > kFunctions) {
                    ui_.message(Icon::Error, "Number of the Function List is exceeding 20");
                    f = kFunctions;
                    functionDropped = true;
                    continue;
                }
                ++f;
                functionDropped = false;
                st_.FuncList[d][f][0] = key.substr(0, key.size() - 1);
                st_.FuncList[d][f][1] = value;
                st_.FuncList[d][0][0] = numText(f);
                st_.ItemList[d][f][0][0].clear();
                i = 0;
            } else if (kind == 'M' || kind == 'A' || kind == 'S' || kind == 'T') {
                if (functionDropped)
                    continue;
                if (key.size() < 4) { // fewer than three characters before the "="
                    itemDropped = true;
                    continue;
                }
                if (i + 1 > kItems) {
                    ui_.message(Icon::Error, "Number of the Item List is exceeding 12");
                    i = kItems;
                    itemDropped = true;
                    continue;
                }
                ++i;
                itemDropped = false;
                const std::string code = withoutBlanks(value);
                auto &item = st_.ItemList[d][f][i];
                item[0] = std::string(1, kind);
                item[1] = key.substr(2, key.size() - 3);
                item[2] = code;
                st_.ItemList[d][f][0][0] = numText(i);
                auto &params = st_.ItemParam[d][f][i];
                params[0][0].clear();
                for (int k = 1; k <= 4; ++k)
                    params[k][1].clear();
                if (st_.FuncList[d][f][0] == "FS")
                    FScnItemSet(st_, ui_, code);
                else if (st_.FuncList[d][f][0] == "F")
                    FuncItemSet(st_, ui_, code);
                p = 0;
            } else if (kind == '+') {
                if (functionDropped || itemDropped || key.empty())
                    continue;
                if (p + 1 > kParams) {
                    ui_.message(Icon::Error, "Number of the Item Parameter is exceeding 20");
                    p = kParams;
                    continue;
                }
                ++p;
                const std::string name = trimBlanks(key.substr(1, key.size() - 2));
                const std::string setting = withoutBlanks(value);
                auto &params = st_.ItemParam[d][f][i];
                if (st_.ItemList[d][f][i][0] == "A") {
                    if (name == "SIZE")
                        params[1][1] = setting;
                    else if (name == "MIN")
                        params[2][1] = setting;
                    else if (name == "MAX")
                        params[3][1] = setting;
                    else if (name == "STEP")
                        params[4][1] = setting;
                } else {
                    params[p][0] = name;
                    params[p][1] = setting;
                    params[0][0] = numText(p);
                }
            }
        } else if (section == "[variable shutter]") {
            if (key.empty())
                continue;
            if (f + 1 > kShutter) {
                ui_.message(Icon::Error, "Number of the Variable Shutter Data is exceeding 350");
                f = kShutter;
                continue;
            }
            ++f;
            const auto blank = key.find(' ');
            const std::string name = blank == std::string::npos
                                         ? key.substr(0, key.size() - 1)
                                         : key.substr(blank + 1, key.size() - 1 - (blank + 1));
            st_.ShtData[d][f][0] = name;
            st_.ShtData[d][f][1] = withoutBlanks(value);
            st_.ShtData[d][0][0] = numText(f);
        }
    }
}

} // namespace scc
