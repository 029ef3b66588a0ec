// Definition slots and the function list file loader: the file rules, the
// limits with their messages, the item directories and malformed files.
#include <gtest/gtest.h>

#include <sstream>

#include "core/numform.h"
#include "core/store.h"
#include "fakes.h"
#include "files/fclfiles.h"

using namespace scc;
using namespace scc::test;

namespace {

struct Loaded {
    explicit Loaded(const std::string &folder) : st(makeStore()), files(*st, ui, folder)
    {
        files.FclListSet();
    }
    // Gives cameras 1.. the type codes and reloads.
    void load(const std::vector<std::string> &types)
    {
        for (int c = 1; c <= kCameras; ++c)
            st->CamInfo[c][0] = c <= static_cast<int>(types.size()) ? types[c - 1] : "";
        files.reload();
    }
    std::unique_ptr<Store> st;
    RecordingNotifier ui;
    FclFiles files;
};

const char *kLoss = "There is loss file for Camera Contol";

}  // namespace

TEST(FclDataSet, OneSlotPerTypeInOrderOfFirstUse)
{
    Loaded l(fixtureDir("loader"));
    l.load({"SML", "SML", "RUL", "", "NOT", "RUL", "NIX"});
    const Store &st = *l.st;
    EXPECT_EQ(st.CamInfo[1][3], " 1");
    EXPECT_EQ(st.CamInfo[2][3], " 1");
    EXPECT_EQ(st.CamInfo[3][3], " 2");
    EXPECT_EQ(st.CamInfo[6][3], " 2");
    EXPECT_EQ(st.FclFile[0], " 2");
    EXPECT_EQ(st.FclFile[1], "small.fcl");
    EXPECT_EQ(st.FclFile[2], "rules.fcl");
    // No type: no slot, no message. Unknown types: no slot, and one message for
    // the reload that names each such camera and its type code.
    EXPECT_EQ(st.CamInfo[4][2], "");
    EXPECT_EQ(st.CamInfo[4][3], "");
    EXPECT_EQ(st.CamInfo[5][2], "");
    EXPECT_EQ(st.CamInfo[5][3], "");
    EXPECT_EQ(st.CamInfo[7][3], "");
    ASSERT_EQ(l.ui.shown.size(), 1u);
    EXPECT_EQ(l.ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(l.ui.shown[0].second, kLoss);
    EXPECT_EQ(l.ui.details[0].rfind("Camera 5: type NOT\nCamera 7: type NIX\n", 0), 0u)
        << l.ui.details[0];
    // Where the operator is to put the missing files: the types folder, which
    // need not be the working folder.
    EXPECT_NE(l.ui.details[0].find("No function list file in " + l.files.folder() + " has"),
              std::string::npos)
        << l.ui.details[0];
}

TEST(FclDataSet, LosesTheSlotOfATypeThatLeftTheCatalogueAndUsesTheLastDuplicate)
{
    TempDir dir;
    dir.write("a.fcl", "[camera type]\nCODE=DUP\n");
    dir.write("b.fcl", "[camera type]\nCODE=DUP\n");
    Loaded l(dir.str());
    l.load({"DUP"});
    EXPECT_EQ(l.st->CamInfo[1][2], " 2");
    EXPECT_EQ(l.st->FclFile[1], "b.fcl");

    l.st->CamInfo[1][0] = "GON";
    l.files.reload();
    EXPECT_EQ(l.st->CamInfo[1][2], "");
    EXPECT_EQ(l.st->CamInfo[1][3], "");
    EXPECT_EQ(l.st->FclFile[0], " 0");
    EXPECT_EQ(l.ui.count(kLoss), 1);
}

TEST(FclLoad, ReadsEverySectionAsWritten)
{
    Loaded l(fixtureDir("loader"));
    l.load({"RUL"});
    const Store &st = *l.st;
    ASSERT_EQ(st.slotOf(1), 1);
    EXPECT_TRUE(l.ui.shown.empty());

    // Form control: first character only, a non-digit is 0.
    EXPECT_EQ(st.FormCtlGain[1], 2);
    EXPECT_EQ(st.FormCtlIris[1], 1);
    EXPECT_EQ(st.FormCtlTally[1], 0);
    EXPECT_EQ(st.FormCtlFilter[1], 1);
    EXPECT_EQ(st.FormCtlMonitor[1], 0);
    EXPECT_EQ(st.FormCtlLens[1], 9);

    // Functions: kind is the key without "=", the name as written; the section
    // "[other]" is ignored.
    EXPECT_EQ(st.FuncList[1][0][0], " 3");
    EXPECT_EQ(st.FuncList[1][1][0], "F");
    EXPECT_EQ(st.FuncList[1][1][1], "Plain functions");
    EXPECT_EQ(st.FuncList[1][2][0], "FS");
    EXPECT_EQ(st.FuncList[1][3][0], "FX");

    // Items: tab read as a blank, the blank after the kind dropped, blanks before
    // "=" kept, blanks and tabs inside the code removed.
    const auto &items = st.ItemList[1][1];
    EXPECT_EQ(items[0][0], " 4");
    EXPECT_EQ(items[1][0], "M");
    EXPECT_EQ(items[1][1], "Bars on  ");
    EXPECT_EQ(items[1][2], "2008FE");
    EXPECT_EQ(items[2][0], "A");
    EXPECT_EQ(items[3][0], "S");
    EXPECT_EQ(items[3][2], "2A10");
    EXPECT_EQ(items[4][0], "T");
    EXPECT_EQ(items[4][1], "Auto white");

    // Parameters: name trimmed, value without blanks.
    const auto &bars = st.ItemParam[1][1][1];
    EXPECT_EQ(bars[0][0], " 2");
    EXPECT_EQ(bars[1][0], "OFF");
    EXPECT_EQ(bars[1][1], "00");
    EXPECT_EQ(bars[2][0], "ON");
    EXPECT_EQ(bars[2][1], "01");

    // "A" item: limits instead of parameters; other names ignored.
    const auto &level = st.ItemParam[1][1][2];
    EXPECT_EQ(level[0][0], "");
    EXPECT_EQ(level[1][1], "8");
    EXPECT_EQ(level[2][1], "-128");
    EXPECT_EQ(level[3][1], "127");
    EXPECT_EQ(level[4][1], "0.5");
    EXPECT_EQ(level[1][0], "");

    // Variable shutter: name after the key's first blank; lines without a key skipped.
    EXPECT_EQ(st.ShtData[1][0][0], " 4");
    const char *names[] = {"1/100", "1/250", "", ""};
    const char *values[] = {"0100", "02", "03", "04"};
    for (int h = 1; h <= 4; ++h) {
        EXPECT_EQ(st.ShtData[1][h][0], names[h - 1]) << h;
        EXPECT_EQ(st.ShtData[1][h][1], values[h - 1]) << h;
    }

    // Directories: "F" items in the plain one, "FS" items in the scene one, the
    // item of the odd kind in neither. The first entry's count is the plain "1".
    EXPECT_EQ(st.FuncData[0][0], " 4");
    EXPECT_EQ(st.FuncData[1][0], "2008FE");
    EXPECT_EQ(st.FuncData[4][0], "4010");
    EXPECT_EQ(st.FScnData[0][0][0], "1");
    EXPECT_EQ(st.FScnData[1][0][0], "2813F3");
    EXPECT_EQ(st.ItemList[1][3][1][2], "2009FE");
    EXPECT_EQ(st.plainItemNumber("2009FE"), 5);
    EXPECT_EQ(st.sceneItemNumber("2009FE"), 2);
}

TEST(FclLoad, EverySectionHeaderRestartsItsCounter)
{
    Loaded l(fixtureDir("loader"));
    l.load({"TWO"});
    const Store &st = *l.st;
    // The second "[function menu]" starts again at function 1.
    EXPECT_EQ(st.FuncList[1][0][0], " 1");
    EXPECT_EQ(st.FuncList[1][1][1], "Third");
    EXPECT_EQ(st.ItemList[1][1][1][1], "Third item");
    // The item before the section's first function belongs to function 0 and is
    // registered nowhere.
    EXPECT_EQ(st.plainItemNumber("2001FE"), st.plainItemCount() + 1);
    EXPECT_EQ(st.ShtData[1][0][0], " 1");
    EXPECT_EQ(st.ShtData[1][1][0], "C");
}

TEST(FclLoad, ReloadWithASmallerFileLeavesNothingOfTheEarlierOne)
{
    Loaded l(fixtureDir("loader"));
    l.load({"RUL"});
    l.st->FuncData[1][1] = "01";  // a value of camera 1
    l.load({"SML"});
    const Store &st = *l.st;
    EXPECT_EQ(st.FuncList[1][0][0], " 1");
    EXPECT_EQ(st.FuncList[1][1][1], "Only");
    EXPECT_EQ(st.ItemList[1][1][0][0], " 1");
    EXPECT_EQ(st.ItemList[1][1][2][0], "");
    EXPECT_EQ(st.ItemParam[1][1][1][0][0], "");
    EXPECT_EQ(st.ItemParam[1][1][1][1][0], "");
    EXPECT_EQ(st.FuncList[1][2][1], "");
    EXPECT_EQ(st.ShtData[1][0][0], "");
    EXPECT_EQ(st.ShtData[1][1][0], "");
    EXPECT_EQ(st.FormCtlGain[1], 0);
    EXPECT_EQ(st.FormCtlLens[1], 0);
    // The directories only grow; values stay.
    EXPECT_EQ(st.FuncData[1][0], "2008FE");
    EXPECT_EQ(st.FuncData[1][1], "01");
}

TEST(FclLoad, ACodeSharedByTwoFilesIsRegisteredOnce)
{
    Loaded l(fixtureDir("loader"));
    l.load({"RUL", "SCN"});
    EXPECT_EQ(l.st->FScnData[0][0][0], "1");
    EXPECT_EQ(l.st->FScnData[1][0][0], "2813F3");
}

TEST(FclLoad, AnUnreadableFileIsToldOncePerReload)
{
    TempDir dir;
    dir.write("a.fcl", "[camera type]\nCODE=AAA\n[function menu]\nF=A\n");
    dir.write("b.fcl", "[camera type]\nCODE=BBB\n");
    Loaded l(dir.str());
    l.load({"AAA", "BBB", "AAA"});
    EXPECT_EQ(l.st->FuncList[1][0][0], " 1");
    EXPECT_TRUE(l.ui.shown.empty());

    dir.remove("a.fcl");
    dir.remove("b.fcl");
    l.files.reload();
    ASSERT_EQ(l.ui.shown.size(), 1u);
    EXPECT_EQ(l.ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(l.ui.shown[0].second, unreadableFilesMessage({"a.fcl", "b.fcl"}));
    EXPECT_NE(l.ui.shown[0].second.find("a.fcl"), std::string::npos);
    // The slot of the missing file is empty, not left as it was.
    EXPECT_EQ(l.st->FuncList[1][0][0], "");
}

// Big files are generated: one line too many for each limit.
TEST(FclLoad, LimitsDropTheLineAndTellTheOperator)
{
    std::ostringstream f;
    f << "[camera type]\nCODE=BIG\n[function menu]\n";
    for (int k = 1; k <= 20; ++k)
        f << "F=Function " << k << "\n";
    f << "F=Function 21\nM Lost=2000FE\n+Lost=00\n";  // dropped, and its lines with it
    f << "[function menu]\nF=First again\n";
    for (int k = 1; k <= 13; ++k)
        f << "M Item " << k << "=20" << hex2(k) << "FE\n";
    f << "+Lost=00\n";  // belongs to the dropped 13th item
    f << "M Unused=2000FE\nF=Second\nA Level=3000\n";
    for (int k = 1; k <= 20; ++k)
        f << "+NAME" << k << "=" << k << "\n";
    f << "+MAX=99\n";  // the 21st parameter line of an "A" item
    f << "M Choice=2100FE\n";
    for (int k = 1; k <= 21; ++k)
        f << "+P" << k << "=" << hex2(k) << "\n";
    f << "[variable shutter]\n";
    for (int k = 1; k <= 351; ++k)
        f << "S" << k << "=" << k << "\n";
    TempDir dir;
    dir.write("big.fcl", f.str());
    Loaded l(dir.str());
    l.load({"BIG"});
    const Store &st = *l.st;

    // One message per limit reached, after the file, naming it and how many
    // lines it cost.
    const auto &ui = l.ui;
    const std::vector<std::string> expected{"Number of the Function List is exceeding 20",
                                            "Number of the Item List is exceeding 12",
                                            "Number of the Item Parameter is exceeding 20",
                                            "Number of the Variable Shutter Data is exceeding 350"};
    EXPECT_EQ(ui.texts(), expected);
    const std::vector<std::string> details{
        "In big.fcl, 1 function line was dropped, with the items under it.",
        "In big.fcl, 2 item lines were dropped, with the parameters under them.",
        "In big.fcl, 2 parameter lines were dropped.", "In big.fcl, 1 shutter line was dropped."};
    EXPECT_EQ(ui.details, details);
    for (const auto &m : ui.shown)
        EXPECT_EQ(m.first, Icon::Error) << m.second;

    // The second section overwrote function 1 and kept functions 2..20 of the first.
    EXPECT_EQ(st.FuncList[1][0][0], " 2");
    EXPECT_EQ(st.FuncList[1][1][1], "First again");
    EXPECT_EQ(st.FuncList[1][20][1], "Function 20");
    EXPECT_EQ(st.ItemList[1][20][0][0], "");  // nothing of the dropped 21st attached
    EXPECT_EQ(st.plainItemNumber("2000FE"), st.plainItemCount() + 1);

    EXPECT_EQ(st.ItemList[1][1][0][0], " 12");
    EXPECT_EQ(st.ItemList[1][1][12][2], "200CFE");
    EXPECT_EQ(st.ItemParam[1][1][12][0][0], "");
    EXPECT_EQ(st.plainItemNumber("200DFE"), st.plainItemCount() + 1);

    EXPECT_EQ(st.ItemList[1][2][0][0], " 2");
    EXPECT_EQ(st.ItemParam[1][2][1][3][1], "");  // the MAX line was the 21st
    EXPECT_EQ(st.ItemParam[1][2][2][0][0], " 20");
    EXPECT_EQ(st.ItemParam[1][2][2][20][1], "14");

    EXPECT_EQ(st.ShtData[1][0][0], " 350");
    EXPECT_EQ(st.ShtData[1][350][0], "S350");
}

// Values end up in setup files as lists of "," separated values on lines of
// their own, and codes start such lines: what a setup file cannot hold is not
// loaded, so a saved setup always opens to the same values.
TEST(FclLoad, RefusesLinesASetupFileCannotHoldAndTellsEachFileOnce)
{
    TempDir dir;
    dir.write("bad.fcl",
              "[camera type]\nCODE=BAD\n[function menu]\nFS=Scene\n"
              "M Good=2008FE\n+ A=01,02\n+ B=0\r2\n+ C=03\n"     // lines 5..8
              "M Header=[main data]\n+ D=04\n"                   // line 9, and its parameter
              "M Equals=20=08\nM CR=20\r08\n"                    // lines 11, 12
              "A Level=3040\n+ MIN=-1,5\n"                       // an analog limit is no value
              "[variable shutter]\nS 1/50=01,02\nS 1/60=03\n");  // line 16
    dir.write("worse.fcl", "[camera type]\nCODE=WRS\n[function menu]\nF=Plain\nM X=[x\n");
    Loaded l(dir.str());
    l.load({"BAD", "WRS", "BAD"});
    const Store &st = *l.st;

    ASSERT_EQ(l.ui.texts(), (std::vector<std::string>{kLinesNotLoaded, kLinesNotLoaded}));
    EXPECT_EQ(l.ui.shown[0].first, Icon::Exclamation);
    EXPECT_EQ(l.ui.details[0],
              "In bad.fcl, 6 lines were not loaded (lines 6, 7, 9, 11, 12, ...):\n"
              "3 a parameter or shutter value with \",\" or a carriage return, which a setup "
              "file cannot hold\n"
              "1 an item code starting with \"[\", which a setup file would read as a section\n"
              "2 an item code with \"=\" or a carriage return, which a setup file cannot hold");
    EXPECT_NE(l.ui.details[1].find("In worse.fcl, 1 line was not loaded (line 5)"),
              std::string::npos);

    // The good lines around them are loaded as written.
    const int d = st.slotOf(1);
    EXPECT_EQ(st.ItemList[d][1][0][0], " 2");
    EXPECT_EQ(st.ItemList[d][1][1][2], "2008FE");
    EXPECT_EQ(st.ItemParam[d][1][1][0][0], " 1");
    EXPECT_EQ(st.ItemParam[d][1][1][1][0], "C");
    EXPECT_EQ(st.ItemList[d][1][2][1], "Level");
    EXPECT_EQ(st.ItemParam[d][1][2][2][1], "-1,5");
    EXPECT_EQ(st.ShtData[d][0][0], " 1");
    EXPECT_EQ(st.ShtData[d][1][1], "03");
    EXPECT_EQ(st.sceneItemNumber("[maindata]"), st.sceneItemCount() + 1);

    // Told again on the next reload, once per file still.
    l.ui.shown.clear();
    l.files.reload();
    EXPECT_EQ(l.ui.count(kLinesNotLoaded), 2);
}

TEST(FclLoad, EachLimitIsToldOncePerFileWithWhatItCost)
{
    // Two files of 20 scene functions of 12 items each: 480 codes, of which the
    // directory takes 300. The second file also has a function too many.
    auto big = [](const std::string &code, const std::string &prefix, bool extra) {
        std::ostringstream f;
        f << "[camera type]\nCODE=" << code << "\n[function menu]\n";
        for (int fn = 1; fn <= (extra ? 21 : 20); ++fn) {
            f << "FS=Function " << fn << "\n";
            for (int i = 1; i <= 12; ++i)
                f << "M Item=" << prefix << fn << "_" << i << "\n";
        }
        return f.str();
    };
    TempDir dir;
    dir.write("one.fcl", big("ONE", "A", false));
    dir.write("two.fcl", big("TWO", "B", true));
    Loaded l(dir.str());
    l.load({"ONE", "TWO"});
    EXPECT_EQ(l.ui.texts(),
              (std::vector<std::string>{"Number of the Function List is exceeding 20",
                                        "Number of the total Scene Items is exceeding 300"}));
    EXPECT_EQ(l.ui.details[0], "In two.fcl, 1 function line was dropped, with the items under it.");
    EXPECT_EQ(l.ui.details[1],
              "In two.fcl, 180 item codes were not registered: their items cannot keep a value.");
    EXPECT_EQ(l.st->FScnData[0][0][0], " 300");
}

TEST(ItemDirectories, HoldAtMost300CodesEach)
{
    auto st = makeStore();
    RecordingNotifier ui;
    for (int k = 1; k <= 300; ++k) {
        FScnItemSet(*st, ui, "S" + std::to_string(k));
        FuncItemSet(*st, ui, "P" + std::to_string(k));
    }
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(st->FScnData[0][0][0], " 300");
    EXPECT_EQ(st->FuncData[300][0], "P300");

    st->FScnData[300][3][2] = "kept";
    FScnItemSet(*st, ui, "S1");  // known: nothing to do
    FScnItemSet(*st, ui, "S301");
    FScnItemSet(*st, ui, "S301");  // told again each time
    FuncItemSet(*st, ui, "P301");
    EXPECT_EQ(ui.count("Number of the total Scene Items is exceeding 300"), 2);
    EXPECT_EQ(ui.count("Number of the total Items is exceeding 300"), 1);
    for (const auto &m : ui.shown)
        EXPECT_EQ(m.first, Icon::Error);
    EXPECT_EQ(st->FScnData[0][0][0], " 300");
    EXPECT_EQ(st->FScnData[300][3][2], "kept");
}

TEST(ItemDirectories, ANewEntryStartsWithEmptyValues)
{
    auto st = makeStore();
    RecordingNotifier ui;
    // The first entry too: values left by a setup file whose section was empty
    // belong to no item any more.
    st->FScnData[1][2][1] = "stale";
    st->FuncData[1][3] = "stale";
    FuncItemSet(*st, ui, "X");
    FScnItemSet(*st, ui, "A");
    EXPECT_EQ(st->FScnData[1][2][1], "");
    EXPECT_EQ(st->FuncData[1][3], "");
    st->FScnData[2][4][3] = "stale";
    st->FuncData[0][0] = " 1";
    st->FuncData[1][0] = "X";
    st->FuncData[2][5] = "stale";
    FScnItemSet(*st, ui, "B");
    FuncItemSet(*st, ui, "Y");
    EXPECT_EQ(st->FScnData[0][0][0], " 2");
    EXPECT_EQ(st->FScnData[2][0][0], "B");
    EXPECT_EQ(st->FScnData[2][4][3], "");
    EXPECT_EQ(st->FuncData[2][5], "");
}

namespace {

// Every count inside its table and the slots consistent with the cameras.
void expectSound(const Store &st)
{
    const int slots = countOf(st.FclFile[0], kSlots);
    EXPECT_LE(intValue(st.FclFile[0]), kSlots);
    for (int c = 1; c <= kCameras; ++c)
        EXPECT_LE(st.slotOf(c), slots);
    EXPECT_LE(intValue(st.FScnData[0][0][0]), kDirectory);
    EXPECT_LE(intValue(st.FuncData[0][0]), kDirectory);
    for (int d = 1; d <= kSlots; ++d) {
        EXPECT_LE(intValue(st.FuncList[d][0][0]), kFunctions);
        EXPECT_LE(intValue(st.ShtData[d][0][0]), kShutter);
        for (int f = 0; f <= kFunctions; ++f) {
            EXPECT_LE(intValue(st.ItemList[d][f][0][0]), kItems);
            for (int i = 1; i <= kItems; ++i)
                EXPECT_LE(intValue(st.ItemParam[d][f][i][0][0]), kParams);
        }
    }
}

}  // namespace

TEST(FclLoad, SurvivesTheMalformedFixtures)
{
    Loaded l(fixtureDir("malformed"));
    EXPECT_EQ(l.st->FclList[0][1], " 8");
    l.load({"BIN", "HDR", "NOE", "NUM", "ORP", "SHO"});
    expectSound(*l.st);
    const Store &st = *l.st;

    const int noe = st.slotOf(3), orp = st.slotOf(5), sho = st.slotOf(6), hdr = st.slotOf(2);
    // Function lines without "=" open nothing and take their items with them.
    EXPECT_EQ(st.FuncList[noe][0][0], "");
    // Items with fewer than three characters before "=" are skipped; so are
    // parameter lines without "=".
    EXPECT_EQ(st.ItemList[sho][1][0][0], " 1");
    EXPECT_EQ(st.ItemList[sho][1][1][2], "2000FE");
    EXPECT_EQ(st.ItemList[sho][1][1][1], "B");
    EXPECT_EQ(st.ItemParam[sho][1][1][0][0], " 2");  // "+=" and "+ =": empty names
    // Lines before the first function belong to function 0, which nothing shows.
    EXPECT_EQ(st.FuncList[orp][0][0], " 1");
    EXPECT_EQ(st.ItemList[orp][1][0][0], "");
    // A header without "]" is an empty section; "]]]" after the first "]" is ignored.
    EXPECT_EQ(st.FuncList[hdr][0][0], " 1");
    EXPECT_EQ(st.FuncList[hdr][1][1], "In a section");
    EXPECT_EQ(st.ShtData[hdr][0][0], "");
}

TEST(FclLoad, SurvivesGeneratedGarbage)
{
    const std::vector<std::string> pieces{"[function menu]",
                                          "[variable shutter]",
                                          "[form control]",
                                          "[camera type]",
                                          "[",
                                          "]",
                                          "F",
                                          "FS",
                                          "M",
                                          "A",
                                          "S",
                                          "T",
                                          "+",
                                          "=",
                                          " ",
                                          "\t",
                                          "\r",
                                          "SIZE",
                                          "MAX",
                                          "MIN",
                                          "STEP",
                                          "GAIN=",
                                          "20",
                                          "08",
                                          "FE",
                                          "\xff",
                                          std::string(1, '\0'),
                                          "x",
                                          "99999999999"};
    std::mt19937 random(20240601);
    TempDir dir;
    for (int file = 0; file < 8; ++file) {
        std::string text = "[camera type]\nCODE=G" + std::to_string(file) + "\n";
        for (int line = 0; line < 3000; ++line) {
            const int parts = static_cast<int>(random() % 6);
            for (int k = 0; k < parts; ++k)
                text += pieces[random() % pieces.size()];
            text += random() % 2 ? "\n" : "\r\n";
        }
        if (file == 0)
            text += "F=" + std::string(100000, 'x') + "\nM " + std::string(50000, 'y') + "=" +
                    std::string(60000, ' ') + "\n";
        dir.write("g" + std::to_string(file) + ".fcl", text);
    }
    Loaded l(dir.str());
    l.load({"G0", "G1", "G2", "G3", "G4", "G5", "G6", "G7"});
    expectSound(*l.st);
    EXPECT_EQ(l.st->FclFile[0], " 8");
    l.files.reload();  // and again over the loaded tables
    expectSound(*l.st);
}

// The camera types shipped with the program load without a message.
TEST(SampleTypes, LoadCleanly)
{
    Loaded l(std::string(SCC_SOURCE_DIR) + "/data/types");
    const int count = countOf(l.st->FclList[0][1], kCatalogue);
    if (count == 0)
        GTEST_SKIP() << "no sample types";
    for (int first = 1; first <= count; first += kCameras) {
        std::vector<std::string> types;
        for (int n = first; n <= count && n < first + kCameras; ++n) {
            EXPECT_EQ(l.st->FclList[n][0].size(), 3u) << l.st->FclList[n][1];
            types.push_back(l.st->FclList[n][0]);
        }
        l.load(types);
        for (const auto &m : l.ui.shown)
            ADD_FAILURE() << m.second;
        l.ui.shown.clear();
        expectSound(*l.st);
        for (int c = 1; c <= static_cast<int>(types.size()); ++c)
            EXPECT_GE(l.st->slotOf(c), 1) << types[c - 1];
    }
}

TEST(FclLoad, ReadsFromTheCatalogueFolderAfterTheCurrentFolderChanged)
{
    const auto start = std::filesystem::current_path();
    std::filesystem::current_path(fixtureDir(""));
    Loaded l("loader");
    std::filesystem::current_path(fixtureDir("catalogue"));
    l.load({"SML"});
    std::filesystem::current_path(start);
    EXPECT_EQ(l.st->FuncList[1][0][0], " 1");
    EXPECT_TRUE(l.ui.shown.empty());
}
