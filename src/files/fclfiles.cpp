#include "fclfiles.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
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
void splitLine(std::string_view line, std::string_view &key, std::string_view &value)
{
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
        key = {};
        value = line;
    } else {
        key = line.substr(0, eq + 1);
        value = line.substr(eq + 1);
    }
}

// A header's section name: up to and including its first "]", empty without one.
std::string sectionOf(std::string_view line)
{
    const auto close = line.find(']');
    return close == std::string_view::npos ? std::string() : std::string(line.substr(0, close + 1));
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (ch != ' ')
            out += ch;
    return out;
}

std::string trimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::int16_t firstDigit(std::string_view value)
{
    return (!value.empty() && value[0] >= '0' && value[0] <= '9')
               ? static_cast<std::int16_t>(value[0] - '0')
               : std::int16_t{0};
}

bool holdsAny(std::string_view text, const char *chars)
{
    return text.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

std::string unreadableFilesMessage(const std::vector<std::string> &names)
{
    std::string text = names.size() == 1 ? "Cannot read the function list file "
                                         : "Cannot read the function list files ";
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += "\"" + names[k] + "\"";
    }
    return text;
}

// What one reading of a file left out. It is told once the file has been read:
// one message for each limit that was reached, with the file and how many lines
// it cost, and one for the lines that were not loaded at all.
struct FclFiles::Report {
    enum Limit { Functions, Items, Params, Shutter, SceneItems, PlainItems, kLimits };
    enum Reason { TooLong, ValueSeparator, CodeHeader, CodeSeparator, TypeSeparator, kReasons };

    explicit Report(std::string name) : file(std::move(name)) {}

    void refuse(Reason reason, long line)
    {
        ++refused[reason];
        ++refusedLines;
        if (lineNumbers.size() < 5)
            lineNumbers.push_back(line);
    }
    void tell(Notifier &ui) const;

    std::string file;
    int over[kLimits] = {};
    int refused[kReasons] = {};
    int refusedLines = 0;
    std::vector<long> lineNumbers;  // of the first lines refused
};

namespace {

std::string counted(int n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void FclFiles::Report::tell(Notifier &ui) const
{
    static const char *const texts[kLimits] = {
        "Number of the Function List is exceeding 20",
        "Number of the Item List is exceeding 12",
        "Number of the Item Parameter is exceeding 20",
        "Number of the Variable Shutter Data is exceeding 350",
        kSceneItemsFull,
        kPlainItemsFull,
    };
    // What follows the count, for one line and for more.
    // clang-format off
    static const char *const what[kLimits][2] = {
        {" dropped, with the items under it.", " dropped, with the items under them."},
        {" dropped, with the parameters under it.", " dropped, with the parameters under them."},
        {" dropped.", " dropped."},
        {" dropped.", " dropped."},
        {" not registered: its item cannot keep a value.",
         " not registered: their items cannot keep a value."},
        {" not registered: its item cannot keep a value.",
         " not registered: their items cannot keep a value."},
    };
    // clang-format on
    static const char *const one[kLimits] = {"function line was",  "item line was",
                                             "parameter line was", "shutter line was",
                                             "item code was",      "item code was"};
    static const char *const many[kLimits] = {"function lines were",  "item lines were",
                                              "parameter lines were", "shutter lines were",
                                              "item codes were",      "item codes were"};
    for (int k = 0; k < kLimits; ++k)
        if (over[k] > 0)
            ui.message(Icon::Error, texts[k],
                       "In " + file + ", " + counted(over[k], one[k], many[k]) +
                           what[k][over[k] > 1]);

    if (refusedLines == 0)
        return;
    static const char *const reasons[kReasons] = {
        "longer than 4096 characters",
        ("a parameter or shutter value with \",\" or a carriage return, which a setup file "
         "cannot hold"),
        "an item code starting with \"[\", which a setup file would read as a section",
        "an item code with \"=\" or a carriage return, which a setup file cannot hold",
        "a type code with \"|\" or a carriage return, which a setup file cannot hold",
    };
    std::string detail =
        "In " + file + ", " + counted(refusedLines, "line was", "lines were") + " not loaded (line";
    detail += lineNumbers.size() > 1 ? "s " : " ";
    for (std::size_t k = 0; k < lineNumbers.size(); ++k)
        detail += (k > 0 ? ", " : "") + std::to_string(lineNumbers[k]);
    detail += static_cast<int>(lineNumbers.size()) < refusedLines ? ", ...):" : "):";
    for (int k = 0; k < kReasons; ++k)
        if (refused[k] > 0)
            detail += "\n" + std::to_string(refused[k]) + " " + reasons[k];
    ui.message(Icon::Exclamation, kLinesNotLoaded, detail);
}

namespace {

// A folder as an absolute path, so that a later change of the current folder
// (file dialogs may change it) does not move the camera types.
std::string absoluteFolder(const std::string &folder)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::u8path(folder.empty() ? "." : folder), ec);
    return ec ? folder : absolute.lexically_normal().u8string();
}

bool sameFolder(const std::string &a, const std::string &b)
{
    if (fs::path(a).lexically_normal() == fs::path(b).lexically_normal())
        return true;
    std::error_code ec;
    return fs::equivalent(fs::u8path(a), fs::u8path(b), ec) && !ec;
}

bool isFolder(const std::string &path)
{
    std::error_code ec;
    return fs::is_directory(fs::u8path(path), ec);
}

}  // namespace

std::vector<std::string> defaultTypesFolders(const std::string &start,
                                             const std::string &programFolder,
                                             const std::string &userFolder)
{
    std::vector<std::string> folders{absoluteFolder(start)};
    std::vector<std::string> more;
    if (!programFolder.empty())
        more.push_back(
            (fs::u8path(programFolder) / ".." / "share" / "studiocam" / "types").u8string());
    if (!userFolder.empty())
        more.push_back(userFolder);
    for (const std::string &candidate : more) {
        const std::string folder = absoluteFolder(candidate);
        if (!isFolder(folder))
            continue;
        const bool listed = std::any_of(folders.begin(), folders.end(), [&](const std::string &f) {
            return sameFolder(f, folder);
        });
        if (!listed)
            folders.push_back(folder);
    }
    return folders;
}

FclFiles::FclFiles(Store &st, Notifier &ui, std::string folder)
    : FclFiles(st, ui, std::vector<std::string>{std::move(folder)})
{}

FclFiles::FclFiles(Store &st, Notifier &ui, const std::vector<std::string> &folders)
    : st_(st), ui_(ui)
{
    for (const std::string &folder : folders)
        folders_.push_back(absoluteFolder(folder));
    if (folders_.empty())
        folders_.push_back(absoluteFolder(std::string()));
}

std::string FclFiles::foldersText() const
{
    std::string text;
    for (std::size_t k = 0; k < folders_.size(); ++k)
        text += (k == 0 ? "" : k + 1 == folders_.size() ? " or " : ", ") + folders_[k];
    return text;
}

void FclFiles::FclListSet()
{
    // The folders in order, the files of each in byte order of their names; a
    // later folder only adds types whose codes the earlier ones did not have.
    int count = 0;
    entryFolder_.assign(1, std::string());
    for (std::size_t k = 0; k < folders_.size() && count < kCatalogue; ++k) {
        const std::string &folder = folders_[k];
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError))
                continue;
            const std::string name = it->path().filename().u8string();
            if (endsWithFcl(name))
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        const int earlier = count;
        for (const std::string &name : names) {
            if (count == kCatalogue)
                break;
            // A file that cannot be read stays in the catalogue without code or
            // note. Only the "[camera type]" section is read here, and only what
            // is left out of it is told: the loader tells the rest when the type
            // is used.
            std::string code, note;
            Report report(name);
            forEachLineOfSection(pathOf(folder, name).u8string(), "[camera type]",
                                 [&](long number, std::string_view line, bool tooLong) {
                                     if (tooLong) {
                                         report.refuse(Report::TooLong, number);
                                         return;
                                     }
                                     std::string_view key, value;
                                     splitLine(line, key, value);
                                     if (key == "CODE=") {
                                         // A camera line of a setup file holds the code before "|".
                                         const std::string_view c = value.substr(0, 3);
                                         if (holdsAny(c, "|\r"))
                                             report.refuse(Report::TypeSeparator, number);
                                         else
                                             code = std::string(c);
                                     } else if (key == "NOTE=") {
                                         note = std::string(value);
                                     }
                                 });
            report.tell(ui_);
            bool known = false;
            for (int n = 1; n <= earlier && !known; ++n)
                known = st_.FclList[n][0] == code;
            if (known)
                continue;
            ++count;
            st_.FclList[count][0] = code;
            st_.FclList[count][1] = name;
            st_.FclList[count][2] = note;
            entryFolder_.push_back(folder);
        }
    }
    st_.FclList[0][1] = numText(count);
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
            missing += (missing.empty() ? "" : "\n") + std::string("Camera ") + std::to_string(c) +
                       ": type " + row[0];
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
            slotFolder_[used] = entryFolder(entry);
        }
    }
    st_.FclFile[0] = numText(used);
    // One box for the whole reload; it names every camera concerned.
    if (!missing.empty())
        ui_.message(Icon::Exclamation, "There is loss file for Camera Contol",
                    missing + "\nNo function list file in " + foldersText() +
                        " has this type code.");
}

void FclFiles::FclLoad()
{
    const int slots = countOf(st_.FclFile[0], kSlots);
    std::vector<std::string> unreadable;
    for (int d = 1; d <= slots; ++d) {
        clearSlot(d);
        if (!loadSlot(d, st_.FclFile[d]))
            unreadable.push_back(st_.FclFile[d]);
    }
    if (!unreadable.empty())
        ui_.message(Icon::Exclamation, unreadableFilesMessage(unreadable));
}

void FclFiles::clearSlot(int d)
{
    Extent &e = extent_[d];
    for (int f = 0; f <= e.functions; ++f) {
        st_.FuncList[d][f][0].clear();
        st_.FuncList[d][f][1].clear();
        for (int i = 0; i <= e.items; ++i) {
            for (auto &entry : st_.ItemList[d][f][i])
                entry.clear();
            for (int p = 0; p <= e.params; ++p) {
                st_.ItemParam[d][f][i][p][0].clear();
                st_.ItemParam[d][f][i][p][1].clear();
            }
        }
    }
    for (int h = 0; h <= e.shutter; ++h) {
        st_.ShtData[d][h][0].clear();
        st_.ShtData[d][h][1].clear();
    }
    st_.FormCtlGain[d] = st_.FormCtlIris[d] = st_.FormCtlTally[d] = 0;
    st_.FormCtlFilter[d] = st_.FormCtlMonitor[d] = st_.FormCtlLens[d] = 0;
    e = Extent{0, 0, 0, 0};
}

// What reading one file into a definition slot keeps from one line to the next.
struct FclFiles::SlotReading {
    SlotReading(int slot, const std::string &name, Extent &e) : d(slot), report(name), extent(e) {}
    int d;
    Report report;
    Extent &extent;
    std::string section;
    long number = 0;          // of the line being read
    int f = 0, i = 0, p = 0;  // function (or shutter entry), item and parameter so far
    // Lines under a function or item that was dropped (at its limit, refused, or
    // for want of its fields) are dropped with it rather than given to the one
    // before.
    bool functionDropped = false, itemDropped = false;
};

bool FclFiles::loadSlot(int d, const std::string &name)
{
    SlotReading r(d, name, extent_[d]);
    std::string line;
    const std::string &folder = slotFolder_[d].empty() ? folders_.front() : slotFolder_[d];
    const bool read = forEachLine(pathOf(folder, name).u8string(), [&](std::string_view text,
                                                                       bool tooLong) {
        ++r.number;
        if (tooLong) {
            // The catalogue has told those of its own section.
            if (r.section != "[camera type]")
                r.report.refuse(Report::TooLong, r.number);
            return;
        }
        if (text.empty())
            return;
        const bool header = text[0] == '[';
        const bool formControl = r.section == "[form control]";
        const bool functionMenu = r.section == "[function menu]";
        const bool shutter = r.section == "[variable shutter]";
        if (!header && !formControl && !functionMenu && !shutter)
            return;  // a section this loader does not read: not even copied
        // Lines that hold nothing for their section (comments above all) go the
        // same way: in the function menu only the kinds of line below count,
        // elsewhere only lines with a key.
        if (!header && (functionMenu ? std::strchr("FMAST+", text[0]) == nullptr || text[0] == '\0'
                                     : text.find('=') == std::string_view::npos))
            return;
        // Every tab reads as a blank, section names included.
        line.assign(text);
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (header) {
            r.section = sectionOf(line);
            r.f = 0;
            r.functionDropped = r.itemDropped = false;
            return;
        }
        std::string_view key, value;
        splitLine(line, key, value);
        if (formControl) {
            readFormControl(r, key, value);
        } else if (functionMenu) {
            const char kind = line[0];
            if (kind == 'F')
                readFunction(r, key, value);
            else if (kind == 'M' || kind == 'A' || kind == 'S' || kind == 'T')
                readItem(r, kind, key, value);
            else if (kind == '+')
                readParam(r, key, value);
        } else if (shutter) {
            readShutter(r, key, value);
        }
    });
    if (read)
        r.report.tell(ui_);
    return read;
}

// [form control]: which of the panel's optional groups and schemes the type has.
void FclFiles::readFormControl(SlotReading &r, std::string_view key, std::string_view value)
{
    if (key == "GAIN=")
        st_.FormCtlGain[r.d] = firstDigit(value);
    else if (key == "IRIS=")
        st_.FormCtlIris[r.d] = firstDigit(value);
    else if (key == "TALLY=")
        st_.FormCtlTally[r.d] = firstDigit(value);
    else if (key == "FILTER=")
        st_.FormCtlFilter[r.d] = firstDigit(value);
    else if (key == "MONITOR=")
        st_.FormCtlMonitor[r.d] = firstDigit(value);
    else if (key == "LENS=")
        st_.FormCtlLens[r.d] = firstDigit(value);
}

// [function menu] "F...": a function of the menu.
void FclFiles::readFunction(SlotReading &r, std::string_view key, std::string_view value)
{
    r.itemDropped = false;
    if (key.empty()) {
        r.functionDropped = true;
        return;
    }
    if (r.f + 1 > kFunctions) {
        ++r.report.over[Report::Functions];
        r.f = kFunctions;
        r.functionDropped = true;
        return;
    }
    ++r.f;
    r.functionDropped = false;
    r.extent.functions = std::max(r.extent.functions, r.f);
    st_.FuncList[r.d][r.f][0] = std::string(key.substr(0, key.size() - 1));
    st_.FuncList[r.d][r.f][1] = std::string(value);
    st_.FuncList[r.d][0][0] = numText(r.f);
    st_.ItemList[r.d][r.f][0][0].clear();
    r.i = 0;
}

// [function menu] "M", "A", "S", "T": an item of the current function.
void FclFiles::readItem(SlotReading &r, char kind, std::string_view key, std::string_view value)
{
    if (r.functionDropped)
        return;
    if (key.size() < 4) {  // fewer than three characters before the "="
        r.itemDropped = true;
        return;
    }
    const std::string code = withoutBlanks(value);
    // A setup file starts a line with the code and ends it at "=" or
    // at a line end: such a code would not read back as itself.
    if (!code.empty() && code[0] == '[') {
        r.report.refuse(Report::CodeHeader, r.number);
        r.itemDropped = true;
        return;
    }
    if (holdsAny(code, "=\r")) {
        r.report.refuse(Report::CodeSeparator, r.number);
        r.itemDropped = true;
        return;
    }
    if (r.i + 1 > kItems) {
        ++r.report.over[Report::Items];
        r.i = kItems;
        r.itemDropped = true;
        return;
    }
    ++r.i;
    r.itemDropped = false;
    r.extent.items = std::max(r.extent.items, r.i);
    auto &item = st_.ItemList[r.d][r.f][r.i];
    item[0] = std::string(1, kind);
    item[1] = std::string(key.substr(2, key.size() - 3));
    item[2] = code;
    st_.ItemList[r.d][r.f][0][0] = numText(r.i);
    auto &params = st_.ItemParam[r.d][r.f][r.i];
    params[0][0].clear();
    for (int k = 1; k <= 4; ++k)
        params[k][1].clear();
    if (st_.FuncList[r.d][r.f][0] == "FS") {
        if (addSceneItem(st_, code) == Added::Full)
            ++r.report.over[Report::SceneItems];
    } else if (st_.FuncList[r.d][r.f][0] == "F") {
        if (addPlainItem(st_, code) == Added::Full)
            ++r.report.over[Report::PlainItems];
    }
    r.p = 0;
}

// [function menu] "+": a parameter of the current item.
void FclFiles::readParam(SlotReading &r, std::string_view key, std::string_view value)
{
    if (r.functionDropped || r.itemDropped || key.empty())
        return;
    const std::string setting = withoutBlanks(value);
    const bool analog = st_.ItemList[r.d][r.f][r.i][0] == "A";
    // The value becomes an item value, one of a list in a setup file.
    if (!analog && holdsAny(setting, ",\r")) {
        r.report.refuse(Report::ValueSeparator, r.number);
        return;
    }
    if (r.p + 1 > kParams) {
        ++r.report.over[Report::Params];
        r.p = kParams;
        return;
    }
    ++r.p;
    const std::string paramName = trimBlanks(key.substr(1, key.size() - 2));
    auto &params = st_.ItemParam[r.d][r.f][r.i];
    if (analog) {
        r.extent.params = std::max(r.extent.params, 4);
        if (paramName == "SIZE")
            params[1][1] = setting;
        else if (paramName == "MIN")
            params[2][1] = setting;
        else if (paramName == "MAX")
            params[3][1] = setting;
        else if (paramName == "STEP")
            params[4][1] = setting;
    } else {
        r.extent.params = std::max(r.extent.params, r.p);
        params[r.p][0] = paramName;
        params[r.p][1] = setting;
        params[0][0] = numText(r.p);
    }
}

// [variable shutter]: an entry of the shutter list.
void FclFiles::readShutter(SlotReading &r, std::string_view key, std::string_view value)
{
    if (key.empty())
        return;
    const std::string setting = withoutBlanks(value);
    // An "S" item stores the value, one of a list in a setup file.
    if (holdsAny(setting, ",\r")) {
        r.report.refuse(Report::ValueSeparator, r.number);
        return;
    }
    if (r.f + 1 > kShutter) {
        ++r.report.over[Report::Shutter];
        r.f = kShutter;
        return;
    }
    ++r.f;
    r.extent.shutter = std::max(r.extent.shutter, r.f);
    const auto blank = key.find(' ');
    const std::string_view entryName = blank == std::string_view::npos
                                           ? key.substr(0, key.size() - 1)
                                           : key.substr(blank + 1, key.size() - 1 - (blank + 1));
    st_.ShtData[r.d][r.f][0] = std::string(entryName);
    st_.ShtData[r.d][r.f][1] = setting;
    st_.ShtData[r.d][0][0] = numText(r.f);
}

}  // namespace scc
