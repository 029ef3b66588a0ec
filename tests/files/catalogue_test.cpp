// The camera-type catalogue built from a folder's "*.fcl" files, and the way
// those files are read.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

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

TEST(ReadLines, ALineOverTheLimitIsHandedOverAsTooLong)
{
    const std::string full(kLongestLine, 'x'), over(kLongestLine + 1, 'y');
    const std::string huge(200000, 'z');  // over several reading blocks
    struct Case {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;  // "!" for a line handed over as too long
    } cases[] = {
        {"at the limit", full + "\nnext\n", {full, "next"}},
        {"at the limit with CR LF", full + "\r\nnext", {full, "next"}},
        {"one over", over + "\nnext\n", {"!", "next"}},
        {"one over with CR LF", over + "\r\nnext\n", {"!", "next"}},
        {"one over at the end", "first\n" + over, {"first", "!"}},
        {"huge between short lines", "a\n" + huge + "\nb\n" + huge, {"a", "!", "b", "!"}},
    };
    TempDir dir;
    for (const Case &c : cases) {
        dir.write("x.fcl", c.bytes);
        std::vector<std::string> got;
        ASSERT_TRUE(forEachLine(dir.str() + "/x.fcl", [&got](std::string_view line, bool tooLong) {
            got.push_back(tooLong ? "!" : std::string(line));
        }));
        EXPECT_EQ(got, c.lines) << c.name;
    }
}

// The catalogue's reader, which passes over everything outside one section
// quickly, hands over exactly the lines, numbers and "too long" marks that
// reading every line and keeping track of the sections gives: over files made of
// headers, near-headers, "[" inside lines, CR LF and LF, lines at and over the
// limit and lines longer than a reading block, in many random orders.
TEST(ReadLines, OneSectionIsReadAsReadingEveryLineReadsIt)
{
    const std::string over(kLongestLine + 1, 'o'), huge(70000, 'h');
    const std::vector<std::string> pieces{"[camera type]",
                                          "[camera type] trailing",
                                          "[camera typ]",
                                          "[camera type",
                                          "[other]",
                                          "[",
                                          "CODE=ABC",
                                          "NOTE=a=b",
                                          "",
                                          "plain line",
                                          "x[camera type]",
                                          "  [camera type]",
                                          std::string(kLongestLine, 'f'),
                                          over,
                                          huge,
                                          std::string(4000, 'a') + "[b"};
    const std::string section = "[camera type]";
    std::mt19937 rng(7);
    TempDir dir;
    const std::string path = dir.str() + "/x.fcl";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int lines = static_cast<int>(rng() % 60);
        for (int k = 0; k < lines; ++k) {
            bytes += pieces[rng() % pieces.size()];
            if (k + 1 < lines || rng() % 2)
                bytes += rng() % 3 ? "\n" : "\r\n";
        }
        dir.write("x.fcl", bytes);

        using Seen = std::vector<std::tuple<long, std::string, bool>>;
        Seen expected, got;
        long number = 0;
        bool inSection = false;
        ASSERT_TRUE(forEachLine(path, [&](std::string_view line, bool tooLong) {
            ++number;
            if (!tooLong && !line.empty() && line[0] == '[') {
                const auto close = line.find(']');
                inSection = close != std::string_view::npos && line.substr(0, close + 1) == section;
            } else if (inSection) {
                expected.emplace_back(number, std::string(line), tooLong);
            }
        }));
        ASSERT_TRUE(
            forEachLineOfSection(path, section, [&](long n, std::string_view line, bool tooLong) {
                got.emplace_back(n, std::string(line), tooLong);
            }));
        ASSERT_EQ(got, expected) << "round " << round;
    }
    EXPECT_FALSE(forEachLineOfSection(dir.str() + "/missing.fcl", section,
                                      [](long, std::string_view, bool) {}));
}

TEST(Catalogue, ReadsCodeAndNoteOfEveryFileInNameOrder)
{
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, fixtureDir("catalogue"));
    files.FclListSet();

    EXPECT_EQ(st->FclList[0][1], " 4");  // readme.txt is not a type
    struct Row {
        const char *file, *code, *note;
    };
    // clang-format off
    const Row rows[] = {
        {"a_cam.fcl", "AB1", "Note with = sign"}, // first 3 characters; "=" inside the note kept;
                                                  // CODE= in another section ignored
        {"b_cam.fcl", "B2", "second"},            // CR LF, text after "]", short code
        {"c_cam.fcl", "", "third"},               // wrong-case header, blank before CODE=
        {"e_cam.FCL", "EEE", ""},                 // later CODE= wins; no note
    };
    // clang-format on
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

// A camera line of a setup file holds the type code before "|": a code with "|"
// or a carriage return is not taken, and the file is named once.
TEST(Catalogue, RefusesATypeCodeASetupFileCannotHold)
{
    TempDir dir;
    dir.write("a.fcl",
              "[camera type]\nCODE=A|B\nNOTE=" + std::string(kLongestLine + 1, 'n') + "\n");
    dir.write("b.fcl", "[camera type]\nCODE=B\rC\nCODE=BBB\n[function menu]\nF=" +
                           std::string(kLongestLine + 1, 'f') + "\n");
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, dir.str());
    files.FclListSet();
    EXPECT_EQ(st->FclList[1][0], "");
    EXPECT_EQ(st->FclList[1][2], "");
    EXPECT_EQ(st->FclList[2][0], "BBB");
    // The long line outside the catalogue's section is told when the type loads.
    ASSERT_EQ(ui.texts(), (std::vector<std::string>{kLinesNotLoaded, kLinesNotLoaded}));
    EXPECT_NE(ui.details[0].find("In a.fcl, 2 lines were not loaded (lines 2, 3):"),
              std::string::npos);
    EXPECT_NE(ui.details[0].find("1 longer than 4096 characters"), std::string::npos);
    EXPECT_NE(ui.details[1].find("In b.fcl, 1 line was not loaded (line 2):\n1 a type code"),
              std::string::npos);
}

// Without --types: the start folder, the installed folder beside the program's
// bin/, the user's folder; each once, and the last two only where they exist.
TEST(TypesFolders, StartFolderThenInstalledThenUser)
{
    TempDir tree;
    namespace fs = std::filesystem;
    const std::string root = tree.str();
    fs::create_directories(root + "/prefix/bin");
    fs::create_directories(root + "/prefix/share/studiocam/types");
    fs::create_directories(root + "/home/types");
    fs::create_directories(root + "/work");
    const std::string bin = root + "/prefix/bin",
                      installed = root + "/prefix/share/studiocam/types",
                      user = root + "/home/types", work = root + "/work";
    struct Case {
        const char *name;
        std::string start, program, user;
        std::vector<std::string> folders;
    } cases[] = {
        {"all three", work, bin, user, {work, installed, user}},
        {"started in the installed folder", installed, bin, user, {installed, user}},
        {"the same folder written another way", work, bin, work + "/../work/", {work, installed}},
        {"a program without an installed tree", work, work, user, {work, user}},
        {"no user folder", work, bin, root + "/home/none", {work, installed}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(defaultTypesFolders(c.start, c.program, c.user), c.folders) << c.name;
}

// A later folder adds only the type codes the earlier ones lack, and each type
// is loaded from the folder it was found in.
TEST(Catalogue, SeveralFoldersInTurnAndAnEarlierCodeIsKept)
{
    TempDir work, installed, user;
    work.write("mine.fcl", "[camera type]\nCODE=AAA\nNOTE=from work\n");
    installed.write("a.fcl", "[camera type]\nCODE=AAA\nNOTE=installed A\n");
    installed.write("b.fcl",
                    "[camera type]\nCODE=BBB\nNOTE=installed B\n[form control]\nTALLY=1\n");
    user.write("b.fcl", "[camera type]\nCODE=BBB\nNOTE=user B\n");
    user.write("c.fcl", "[camera type]\nCODE=CCC\nNOTE=user C\n[form control]\nFILTER=2\n");
    auto st = makeStore();
    RecordingNotifier ui;
    FclFiles files(*st, ui, std::vector<std::string>{work.str(), installed.str(), user.str()});
    files.FclListSet();
    EXPECT_EQ(st->FclList[0][1], " 3");
    EXPECT_EQ(files.typeList(), (std::vector<std::string>{"delete", "AAA", "BBB", "CCC"}));
    EXPECT_EQ(st->FclList[1][2], "from work");
    EXPECT_EQ(st->FclList[2][2], "installed B");
    EXPECT_EQ(st->FclList[3][2], "user C");
    EXPECT_EQ(files.entryFolder(3), user.str());

    st->CamInfo[1][0] = "CCC";
    st->CamInfo[2][0] = "BBB";
    st->CamInfo[3][0] = "ZZZ";
    files.reload();
    EXPECT_EQ(st->FormCtlFilter[1], 2) << "CCC read from the user folder";
    EXPECT_EQ(st->FormCtlTally[2], 1) << "BBB read from the installed folder";
    ASSERT_EQ(ui.texts(), std::vector<std::string>{"There is loss file for Camera Contol"});
    EXPECT_NE(ui.details[0].find(work.str() + ", " + installed.str() + " or " + user.str()),
              std::string::npos)
        << "the box says which folders were searched: " << ui.details[0];
}
