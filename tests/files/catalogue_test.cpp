// The camera-type catalogue built from a folder's "*.fcl" files, and the way
// those files are read.
#include <gtest/gtest.h>

#include "core/store.h"
#include "fakes.h"
#include "files/fclfiles.h"

using namespace scc;
using namespace scc::test;

TEST(ReadLines, SplitsAtLfAndCrLfAndKeepsEveryByte)
{
    TempDir dir;
    dir.write("x.fcl", std::string("one\r\ntwo\nthree\r\n\r\n\xff\x00 end", 24));
    std::vector<std::string> lines;
    ASSERT_TRUE(readLines(dir.str() + "/x.fcl", lines));
    const std::vector<std::string> expected{"one", "two", "three", "",
                                            std::string("\xff\x00 end", 6)};
    EXPECT_EQ(lines, expected);

    EXPECT_FALSE(readLines(dir.str() + "/missing.fcl", lines));
    EXPECT_TRUE(lines.empty());
}

TEST(Catalogue, ReadsCodeAndNoteOfEveryFileInNameOrder)
{
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, fixtureDir("catalogue"));
    files.FclListSet();

    EXPECT_EQ(st->FclList[0][1], " 4"); // readme.txt is not a type
    struct Row { const char *file, *code, *note; };
    const Row rows[] = {
        {"a_cam.fcl", "AB1", "Note with = sign"}, // first 3 characters; "=" inside the note kept;
                                                  // CODE= in another section ignored
        {"b_cam.fcl", "B2", "second"},            // CR LF, text after "]", short code
        {"c_cam.fcl", "", "third"},               // wrong-case header, blank before CODE=
        {"e_cam.FCL", "EEE", ""},                 // later CODE= wins; no note
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(st->FclList[n][1], rows[n - 1].file);
        EXPECT_EQ(st->FclList[n][0], rows[n - 1].code);
        EXPECT_EQ(st->FclList[n][2], rows[n - 1].note);
    }
    const std::vector<std::string> typeList{"delete", "AB1", "B2", "", "EEE"};
    EXPECT_EQ(files.typeList(), typeList);
    EXPECT_TRUE(ui.shown.empty());
}

TEST(Catalogue, EmptyFolderGivesOnlyDelete)
{
    TempDir dir;
    dir.write("notes.txt", "[camera type]\nCODE=XYZ\n");
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    EXPECT_EQ(st->FclList[0][1], " 0");
    EXPECT_EQ(files.typeList(), std::vector<std::string>{"delete"});
}

TEST(Catalogue, TakesTheFirst64FilesByName)
{
    TempDir dir;
    for (int k = 0; k < 70; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "t%02d.fcl", k);
        dir.write(name, "[camera type]\nCODE=C" + std::to_string(k) + "\n");
    }
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    EXPECT_EQ(st->FclList[0][1], " 64");
    EXPECT_EQ(st->FclList[1][1], "t00.fcl");
    EXPECT_EQ(st->FclList[64][1], "t63.fcl");
    EXPECT_EQ(st->FclList[64][0], "C63");
    EXPECT_EQ(files.typeList().size(), 65u);
    EXPECT_TRUE(ui.shown.empty());
}
