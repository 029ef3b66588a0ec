// Function list files: any file's bytes, loaded into a definition slot beside a
// sample camera type and loaded again into another slot. Every count stays
// within its table, the second load shows exactly what the first did, every
// message comes at most once per reload, and the values the file offers survive
// a save and an open of the setup file.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/numform.h"
#include "core/startup.h"
#include "core/store.h"
#include "files/csdfile.h"
#include "files/fclfiles.h"
#include "fuzzcheck.h"

using namespace scc;

namespace {

struct CountingNotifier : Notifier {
    using Notifier::message;
    std::map<std::string, int> shown;
    void message(Icon, const std::string &text, const std::string &) override { ++shown[text]; }
};

const char *const kLoss = "There is loss file for Camera Contol";

// A count entry as the loader writes it: empty, or n in number form within
// 0..limit (the item directories start at the plain digit "1").
int checkedCount(const std::string &entry, int limit, const char *what)
{
    if (entry.empty())
        return 0;
    const long long n = intValue(entry);
    FUZZ_CHECK(n >= 0 && n <= limit, std::string(what) + " count \"" + entry + "\"");
    FUZZ_CHECK(entry == numText(n) || entry == "1", std::string(what) + " count \"" + entry + "\"");
    return static_cast<int>(n);
}

// A text that a setup file holds as one value of a list: no separator, no line end.
bool fitsSetupFile(const std::string &text)
{
    return text.find_first_of(",\r\n") == std::string::npos;
}

// What a slot shows, in the order the loader counts it.
using Snapshot = std::vector<std::string>;

Snapshot checkSlot(const Store &st, int d)
{
    Snapshot shot;
    const int functions = checkedCount(st.FuncList[d][0][0], kFunctions, "function");
    for (int f = 1; f <= functions; ++f) {
        shot.push_back("F" + st.FuncList[d][f][0] + "|" + st.FuncList[d][f][1]);
        const int items = checkedCount(st.ItemList[d][f][0][0], kItems, "item");
        for (int i = 1; i <= items; ++i) {
            const auto &item = st.ItemList[d][f][i];
            FUZZ_CHECK(item[0] == "M" || item[0] == "A" || item[0] == "S" || item[0] == "T",
                       "item kind \"" + item[0] + "\"");
            const std::string &code = item[2];
            FUZZ_CHECK(code.find_first_of(" =\r\n") == std::string::npos &&
                           (code.empty() || code[0] != '['),
                       "item code \"" + code + "\"");
            shot.push_back("I" + item[0] + "|" + item[1] + "|" + code);
            const auto &params = st.ItemParam[d][f][i];
            if (item[0] == "A") {
                FUZZ_CHECK(params[0][0].empty(), "analog item with a parameter count");
                for (int k = 1; k <= 4; ++k)
                    shot.push_back("L" + params[k][1]);
                continue;
            }
            const int count = checkedCount(params[0][0], kParams, "parameter");
            for (int p = 1; p <= count; ++p) {
                FUZZ_CHECK(fitsSetupFile(params[p][1]) &&
                               params[p][1].find(' ') == std::string::npos,
                           "parameter value \"" + params[p][1] + "\"");
                shot.push_back("P" + params[p][0] + "|" + params[p][1]);
            }
        }
    }
    const int shutter = checkedCount(st.ShtData[d][0][0], kShutter, "shutter");
    for (int h = 1; h <= shutter; ++h) {
        FUZZ_CHECK(fitsSetupFile(st.ShtData[d][h][1]),
                   "shutter value \"" + st.ShtData[d][h][1] + "\"");
        shot.push_back("S" + st.ShtData[d][h][0] + "|" + st.ShtData[d][h][1]);
    }
    for (const std::int16_t v : {st.FormCtlGain[d], st.FormCtlIris[d], st.FormCtlTally[d],
                                 st.FormCtlFilter[d], st.FormCtlMonitor[d], st.FormCtlLens[d]}) {
        FUZZ_CHECK(v >= 0 && v <= 9, "form control " + std::to_string(v));
        shot.push_back("C" + std::to_string(v));
    }
    return shot;
}

// Directories: counts in range, codes all different, and every code of a slot's
// plain or scene function registered unless its directory was reported full.
void checkDirectories(const Store &st, const CountingNotifier &ui, int slots)
{
    const int scene = checkedCount(st.FScnData[0][0][0], kDirectory, "scene directory");
    const int plain = checkedCount(st.FuncData[0][0], kDirectory, "plain directory");
    std::set<std::string> sceneCodes, plainCodes;
    for (int m = 1; m <= scene; ++m)
        FUZZ_CHECK(sceneCodes.insert(st.FScnData[m][0][0]).second, "scene code twice");
    for (int m = 1; m <= plain; ++m)
        FUZZ_CHECK(plainCodes.insert(st.FuncData[m][0]).second, "plain code twice");
    const bool sceneFull = ui.shown.count("Number of the total Scene Items is exceeding 300") > 0;
    const bool plainFull = ui.shown.count("Number of the total Items is exceeding 300") > 0;
    for (int d = 1; d <= slots; ++d)
        for (int f = 1, nf = countOf(st.FuncList[d][0][0], kFunctions); f <= nf; ++f)
            for (int i = 1, ni = countOf(st.ItemList[d][f][0][0], kItems); i <= ni; ++i) {
                const std::string &code = st.ItemList[d][f][i][2];
                if (st.FuncList[d][f][0] == "FS")
                    FUZZ_CHECK(sceneFull || sceneCodes.count(code), "scene code missing: " + code);
                else if (st.FuncList[d][f][0] == "F")
                    FUZZ_CHECK(plainFull || plainCodes.count(code), "plain code missing: " + code);
            }
}

void checkMessagesOnce(const CountingNotifier &ui, int losses)
{
    for (const auto &[text, count] : ui.shown)
        FUZZ_CHECK(count == (text == kLoss ? losses : 1),
                   "\"" + text + "\" shown " + std::to_string(count) + " times in one reload");
}

// Gives camera c a value from every item of its slot: the last parameter or
// shutter entry offered, or the analog item's minimum as the stepping writes it.
void chooseValues(Store &st, int c)
{
    const int d = st.slotOf(c);
    for (int f = 1, nf = countOf(st.FuncList[d][0][0], kFunctions); f <= nf; ++f)
        for (int i = 1, ni = countOf(st.ItemList[d][f][0][0], kItems); i <= ni; ++i) {
            const auto &item = st.ItemList[d][f][i];
            std::string value;
            if (item[0] == "A") {
                value = numText(numValue(st.ItemParam[d][f][i][2][1]));
            } else if (item[0] == "S") {
                const int n = countOf(st.ShtData[d][0][0], kShutter);
                value = n > 0 ? st.ShtData[d][n][1] : std::string();
            } else {
                const int n = countOf(st.ItemParam[d][f][i][0][0], kParams);
                value = n > 0 ? st.ItemParam[d][f][i][n][1] : std::string();
            }
            if (st.FuncList[d][f][0] == "FS") {
                const int m = st.sceneItemNumber(item[2]);
                if (m <= st.sceneItemCount())
                    st.FScnData[m][c][1] = value;
            } else if (st.FuncList[d][f][0] == "F") {
                const int m = st.plainItemNumber(item[2]);
                if (m <= st.plainItemCount())
                    st.FuncData[m][c] = value;
            }
        }
}

// The items a setup file holds: those with a value, in directory order.
std::vector<std::string> savedItems(const Store &st)
{
    std::vector<std::string> out;
    for (int m = 1, n = st.sceneItemCount(); m <= n; ++m) {
        std::string line = st.FScnData[m][0][0] + "=";
        bool any = false;
        for (int c = 1; c <= kCameras; ++c)
            for (int s = 1; s <= kScenes; ++s) {
                line += st.FScnData[m][c][s] + "\x1f";
                any = any || !st.FScnData[m][c][s].empty();
            }
        if (any)
            out.push_back(line);
    }
    for (int m = 1, n = st.plainItemCount(); m <= n; ++m) {
        std::string line = st.FuncData[m][0] + "=";
        bool any = false;
        for (int c = 1; c <= kCameras; ++c) {
            line += st.FuncData[m][c] + "\x1f";
            any = any || !st.FuncData[m][c].empty();
        }
        if (any)
            out.push_back("plain " + line);
    }
    return out;
}

struct World {
    World() : st(makeStore()), reopened(makeStore()), files(*st, ui, folder)
    {
        initialiseStore(*st);
        initialiseStore(*reopened);
        // A small type of every kind of line, so the other slot is not empty.
        const std::string text =
            "[camera type]\r\nCODE=SMP\r\n[form control]\r\nGAIN=1\r\n[function menu]\r\n"
            "FS=Scene\r\nM Gamma=2010FC\r\n+ 0.45=00\r\n+ OFF=03\r\nA Level=3040\r\n+ MIN=-99\r\n"
            "F=Plain\r\nS Shutter=2A10\r\nT Auto=4010\r\n[variable shutter]\r\nS 1/50=01\r\n";
        fuzz::writeFile(folder + "/sample.fcl", text);
    }
    const std::string folder = fuzz::scratchFolder();
    CountingNotifier ui;
    std::unique_ptr<Store> st, reopened;
    FclFiles files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static World w;
    Store &st = *w.st;
    fuzz::writeFile(w.folder + "/fuzz.fcl", data, size);

    CountingNotifier &ui = w.ui;
    FclFiles &files = w.files;
    ui.shown.clear();
    files.FclListSet();
    FUZZ_CHECK(st.FclList[0][1] == " 2", "catalogue count " + st.FclList[0][1]);
    int fuzzEntry = 0;
    for (int n = 1; n <= 2; ++n) {
        FUZZ_CHECK(st.FclList[n][0].size() <= 3, "type code \"" + st.FclList[n][0] + "\"");
        FUZZ_CHECK(st.FclList[n][0].find_first_of("|\r\n") == std::string::npos,
                   "type code \"" + st.FclList[n][0] + "\"");
        if (st.FclList[n][1] == "fuzz.fcl")
            fuzzEntry = n;
    }
    FUZZ_CHECK(fuzzEntry != 0, "fuzz.fcl not in the catalogue");
    FUZZ_CHECK(ui.shown.size() <= 1, "more than one message for the catalogue");
    // Known codes for both types, whatever the file says, so the slots follow.
    st.FclList[fuzzEntry][0] = "FZ";
    st.FclList[3 - fuzzEntry][0] = "SMP";

    // The directories start empty for every input.
    st.FScnData[0][0][0].clear();
    st.FuncData[0][0].clear();
    for (int c = 1; c <= kCameras; ++c)
        st.CamInfo[c][0].clear();
    st.CamInfo[1][0] = "SMP";
    st.CamInfo[2][0] = "FZ";
    st.CamInfo[3][0] = "FZ";
    st.CamInfo[4][0] = "ZZZ";  // in no catalogue entry

    ui.shown.clear();
    files.reload();
    FUZZ_CHECK(st.FclFile[0] == " 2" && st.CamInfo[2][3] == " 2" && st.CamInfo[3][3] == " 2" &&
                   st.CamInfo[4][3].empty(),
               "slots " + st.FclFile[0]);
    checkSlot(st, 1);
    const Snapshot first = checkSlot(st, 2);
    checkDirectories(st, ui, 2);
    checkMessagesOnce(ui, 1);
    const int sceneCount = st.sceneItemCount(), plainCount = st.plainItemCount();

    // The same file into slot 1, which held the sample type: nothing of the
    // sample stays visible, and its codes are known already.
    st.CamInfo[1][0].clear();
    ui.shown.clear();
    files.reload();
    FUZZ_CHECK(st.FclFile[0] == " 1" && st.CamInfo[2][3] == " 1", "slots " + st.FclFile[0]);
    const Snapshot second = checkSlot(st, 1);
    FUZZ_CHECK(first == second, "the second load differs from the first");
    FUZZ_CHECK(st.sceneItemCount() == sceneCount && st.plainItemCount() == plainCount,
               "the second load registered new codes");
    checkDirectories(st, ui, 1);
    checkMessagesOnce(ui, 1);

    // Values chosen from the file survive a save and an open. The directories
    // were emptied above, and every entry registered since starts without values.
    chooseValues(st, 2);
    const std::vector<std::string> items = savedItems(st);
    if (items.empty())
        return 0;  // nothing to carry through a file
    const std::string path = w.folder + "/saved.csd";
    fuzz::writeFile(path, csdText(st));
    const CsdLoadResult read = CsdLoad(*w.reopened, path);
    FUZZ_CHECK(read.opened && read.stoppedAtLine == 0,
               "the saved file stops at line " + std::to_string(read.stoppedAtLine));
    FUZZ_CHECK(items == savedItems(*w.reopened), "item values changed on the way through a file");
    for (int c = 1; c <= kCameras; ++c)
        FUZZ_CHECK(w.reopened->CamInfo[c][0] == st.CamInfo[c][0] &&
                       w.reopened->CamInfo[c][1] == st.CamInfo[c][1],
                   "camera " + std::to_string(c) + " type and ID");
    return 0;
}
